#include "platform/physics/capsule_box_contacts.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Platform {

namespace {

constexpr float kLevelTolerance = 1e-3f;  // world units: points this much farther still count as nearest
constexpr float kEndShare = 0.05f;        // of the segment: points this near an end are the end's contact

// Where a sphere around `centre` (box space) touches the box, if it comes within `reach` of it: the point on
// the box, the normal out of the box towards the sphere, and the signed gap (negative when they overlap).
struct Touch {
    btVector3 point;
    btVector3 normal;
    float gap;
};

bool SphereTouch(const btVector3& halfExtents, const btVector3& center, float radius, float threshold,
                 Touch& out) {
    btVector3 closest = center;
    closest.setMax(-halfExtents);
    closest.setMin(halfExtents);
    const btVector3 apart = center - closest;
    const float squared = apart.length2();
    const float reach = radius + threshold;
    if (squared > reach * reach) return false;
    if (squared > 1e-12f) {
        const float distance = std::sqrt(squared);
        out.point = closest;
        out.normal = apart / distance;
        out.gap = distance - radius;
        return true;
    }
    // The centre is inside: out through the nearest face.
    int axis = 0;
    float least = halfExtents[0] - std::fabs(center[0]);
    for (int i = 1; i < 3; ++i) {
        const float inside = halfExtents[i] - std::fabs(center[i]);
        if (inside < least) {
            least = inside;
            axis = i;
        }
    }
    const float side = center[axis] >= 0.0f ? 1.0f : -1.0f;
    out.normal = btVector3(0.0f, 0.0f, 0.0f);
    out.normal[axis] = side;
    out.point = center;
    out.point[axis] = side * halfExtents[axis];
    out.gap = -least - radius;
    return true;
}

float SquaredDistanceToBox(const btVector3& halfExtents, const btVector3& p) {
    btVector3 closest = p;
    closest.setMax(-halfExtents);
    closest.setMin(halfExtents);
    return (p - closest).length2();
}

}  // namespace

CapsuleBoxContacts::CapsuleBoxContacts(const btCollisionAlgorithmConstructionInfo& info,
                                       const btCollisionObjectWrapper* body0,
                                       const btCollisionObjectWrapper* body1, bool isSwapped)
    : btActivatingCollisionAlgorithm(info, body0, body1), swapped(isSwapped) {
    const btCollisionObject* capsule = (swapped ? body1 : body0)->getCollisionObject();
    const btCollisionObject* box = (swapped ? body0 : body1)->getCollisionObject();
    if (m_dispatcher->needsCollision(capsule, box)) {
        manifold = m_dispatcher->getNewManifold(capsule, box);
        ownManifold = true;
    }
}

CapsuleBoxContacts::~CapsuleBoxContacts() {
    if (ownManifold && manifold != nullptr) m_dispatcher->releaseManifold(manifold);
}

void CapsuleBoxContacts::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold != nullptr && ownManifold) manifolds.push_back(manifold);
}

// The capsule's two end spheres touch the box where a lying or leaning limb rests; where the box's edge or
// corner meets the capsule between its ends (a limb across the top of a wall), that nearest point of the
// segment touches too. Bullet's manifold keeps and merges the points from step to step.
void CapsuleBoxContacts::processCollision(const btCollisionObjectWrapper* body0,
                                          const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                          btManifoldResult* result) {
    if (manifold == nullptr) return;
    const btCollisionObjectWrapper* capsuleWrap = swapped ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = swapped ? body0 : body1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btTransform& capsulePose = capsuleWrap->getWorldTransform();
    const btVector3 halfExtents = box->getHalfExtentsWithMargin();
    const float radius = capsule->getRadius();
    btVector3 half(0.0f, 0.0f, 0.0f);
    half[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btVector3 a = boxPose.invXform(capsulePose(half));
    const btVector3 b = boxPose.invXform(capsulePose(-half));
    const float threshold = manifold->getContactBreakingThreshold();
    result->setPersistentManifold(manifold);

    const auto report = [&](const btVector3& center) {
        Touch touch;
        if (!SphereTouch(halfExtents, center, radius, threshold, touch)) return;
        result->addContactPoint(boxPose.getBasis() * touch.normal, boxPose(touch.point), touch.gap);
    };
    report(a);
    report(b);
    // The distance from the segment to the box is convex along it: a few golden-section steps find its least.
    const auto at = [&](float s) { return SquaredDistanceToBox(halfExtents, a.lerp(b, s)); };
    constexpr float kGolden = 0.618034f;
    float low = 0.0f;
    float high = 1.0f;
    float x1 = high - kGolden * (high - low);
    float x2 = low + kGolden * (high - low);
    float f1 = at(x1);
    float f2 = at(x2);
    for (int i = 0; i < 16; ++i) {
        if (f1 <= f2) {
            high = x2;
            x2 = x1;
            f2 = f1;
            x1 = high - kGolden * (high - low);
            f1 = at(x1);
        } else {
            low = x1;
            x1 = x2;
            f1 = f2;
            x2 = low + kGolden * (high - low);
            f2 = at(x2);
        }
    }
    // Where the segment runs level with a face over a stretch (a limb across a beam), that stretch's two
    // ends both touch, or the capsule would balance on one point.
    const float t = 0.5f * (low + high);
    const float least = std::sqrt(at(t)) + kLevelTolerance;
    const float level = least * least;
    // From an end of the segment towards t the distance falls: bisect for where it comes level.
    const auto levelFrom = [&](float end) {
        if (at(end) <= level) return end;
        float outside = end;
        float inside = t;
        for (int i = 0; i < 12; ++i) {
            const float mid = 0.5f * (outside + inside);
            (at(mid) <= level ? inside : outside) = mid;
        }
        return inside;
    };
    const float first = levelFrom(0.0f);
    const float last = levelFrom(1.0f);
    if (first > kEndShare) report(a.lerp(b, first));
    if (last < 1.0f - kEndShare && last - first > kEndShare) report(a.lerp(b, last));
    if (ownManifold && manifold->getNumContacts() > 0) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxContacts::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxContacts));
    return new (memory) CapsuleBoxContacts(info, body0, body1, m_swapped);
}

}  // namespace Platform
