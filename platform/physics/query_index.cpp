// The query index: entries kept in step with the world's bodies, and the queries that scan them (see
// query_index.h).

#include "platform/physics/query_index.h"

#include <algorithm>
#include <bit>

#include "platform/physics/physics_internal.h"

namespace Platform {

namespace {
constexpr float kWideBody = 4.0f;     // world units along x: the ground and long walls go to the wide list
constexpr float kRayPadding = 1e-3f;  // world units: rays graze bounds before Bullet's exact test decides
float SquaredDistance(const Vector3& a, const Vector3& b) {
    const Vector3 d = b - a;
    return glm::dot(d, d);
}
}  // namespace

QueryIndex::Entry QueryIndex::EntryOf(PhysicsBody& body) {
    Entry entry{};
    entry.box = body.pose.kind == ShapeKind::Box;
    entry.coreRadius = CoreRadius(body.pose);
    if (entry.box) {
        body.pose.Bounds(entry.min, entry.max);
    } else {  // the bounds of a round shape are its core's, widened by its radius
        Vector3 b;
        body.pose.Segment(entry.coreA, b);
        entry.min = glm::min(entry.coreA, b) - Vector3(entry.coreRadius);
        entry.max = glm::max(entry.coreA, b) + Vector3(entry.coreRadius);
        entry.coreAxis = b - entry.coreA;
        entry.coreAxisInverse = AxisInverse(entry.coreAxis);
    }
    entry.body = &body;
    entry.collider = body.collider;
    entry.object = body.object;
    entry.objectPosition = body.objectPosition;
    entry.objectId = body.objectId;
    body.boundsMin = entry.min;
    body.boundsMax = entry.max;
    entry.trigger = body.trigger;
    return entry;
}

QueryIndex::Bounds QueryIndex::BoundsOf(const Entry& entry) {
    return {entry.min, entry.max, entry.trigger ? 1u : 0u};
}

void QueryIndex::Add(PhysicsBody& body) {
    Layer& layer = layers[static_cast<std::size_t>(body.layer)];
    const Entry entry = EntryOf(body);
    const float width = entry.max.x - entry.min.x;
    body.indexLayer = body.layer;
    body.wide = width > kWideBody;
    std::vector<Entry>& list = body.wide ? layer.wide : layer.entries;
    body.slot = list.size();
    list.push_back(entry);
    if (!body.wide) {
        layer.bounds.push_back(BoundsOf(entry));
        layer.unsorted = true;
        layer.maxWidth = std::max(layer.maxWidth, width);
    }
    indexedLayers |= 1u << body.layer;
}

void QueryIndex::Remove(PhysicsBody& body) {
    if (body.indexLayer < 0) return;
    Layer& layer = layers[static_cast<std::size_t>(body.indexLayer)];
    std::vector<Entry>& list = body.wide ? layer.wide : layer.entries;
    list[body.slot] = list.back();
    list[body.slot].body->slot = body.slot;
    list.pop_back();
    if (!body.wide) {
        layer.bounds[body.slot] = layer.bounds.back();
        layer.bounds.pop_back();
        layer.unsorted = true;
    }
    if (layer.entries.empty() && layer.wide.empty()) indexedLayers &= ~(1u << body.indexLayer);
    body.indexLayer = -1;
}

void QueryIndex::Update(PhysicsBody& body) {
    if (body.indexLayer < 0) return;
    const Entry entry = EntryOf(body);
    if ((entry.max.x - entry.min.x > kWideBody) != body.wide) {  // reshaped across the threshold
        Remove(body);
        Add(body);
        return;
    }
    Layer& layer = layers[static_cast<std::size_t>(body.indexLayer)];
    if (body.wide) {
        layer.wide[body.slot] = entry;
        return;
    }
    layer.entries[body.slot] = entry;
    layer.bounds[body.slot] = BoundsOf(entry);
    layer.unsorted = true;
}

// Sorts on the compact bounds and moves an entry only when it is out of order, which after one step is rare.
void QueryIndex::Sort(Layer& layer) {
    std::vector<Entry>& list = layer.entries;
    std::vector<Bounds>& bounds = layer.bounds;
    float width = 0.0f;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        width = std::max(width, bounds[i].max.x - bounds[i].min.x);
        if (i == 0 || bounds[i - 1].min.x <= bounds[i].min.x) continue;  // in order: nothing to move
        const Entry moving = list[i];
        const Bounds movingBounds = bounds[i];
        std::size_t j = i;
        for (; j > 0 && bounds[j - 1].min.x > movingBounds.min.x; --j) {
            list[j] = list[j - 1];
            bounds[j] = bounds[j - 1];
            list[j].body->slot = j;
        }
        list[j] = moving;
        bounds[j] = movingBounds;
        moving.body->slot = j;
    }
    layer.maxWidth = width;
    layer.unsorted = false;
    if (bounds.empty()) return;
    layer.firstX = bounds.front().min.x;
    const float span = bounds.back().min.x - layer.firstX;
    layer.guessScale = span > 0.0f ? static_cast<float>(bounds.size() - 1) / span : 0.0f;
}

// Which way a binary search's steps go is as good as random: this one picks with a conditional move.
const QueryIndex::Bounds* QueryIndex::LowerBound(const Bounds* first, const Bounds* last, float from) {
    for (auto n = static_cast<std::size_t>(last - first); n > 1;) {
        const std::size_t half = n / 2;
        first = first[half - 1].min.x < from ? first + half : first;
        n -= half;
    }
    return first != last && first->min.x < from ? first + 1 : first;
}

template <class Test>
void QueryIndex::Scan(const Vector3& min, const Vector3& max, std::uint32_t layerMask, bool triggers,
                      Test&& test) {
    const std::uint32_t skipped = triggers ? 0u : 1u;  // the trigger flag that fails the scan
    for (std::uint32_t masked = layerMask & indexedLayers; masked != 0; masked &= masked - 1) {
        Layer& layer = layers[static_cast<std::size_t>(std::countr_zero(masked))];
        if (layer.unsorted) Sort(layer);
        for (const Entry& e : layer.wide)
            if (e.min.x <= max.x && e.max.x >= min.x && e.min.y <= max.y && e.max.y >= min.y &&
                e.min.z <= max.z && e.max.z >= min.z && (triggers || !e.trigger))
                test(e);
        const float from = min.x - layer.maxWidth;  // no entry starting before this can reach the query
        const Bounds* const begin = layer.bounds.data();
        const Bounds* const end = begin + layer.bounds.size();
        // The first entry starting at `from` or after: a few steps from where an even spread puts it, or a
        // binary search on the side it lies when the entries bunch up.
        constexpr int kSteps = 3;
        const float guess = (from - layer.firstX) * layer.guessScale;
        const Bounds* b = guess <= 0.0f ? begin
                          : guess >= static_cast<float>(end - begin)
                              ? end
                              : begin + static_cast<std::ptrdiff_t>(guess);
        if (b != begin && (b - 1)->min.x >= from) {
            for (int k = 0; k < kSteps && b != begin && (b - 1)->min.x >= from; ++k) --b;
            if (b != begin && (b - 1)->min.x >= from) b = LowerBound(begin, b, from);
        } else {
            for (int k = 0; k < kSteps && b != end && b->min.x < from; ++k) ++b;
            if (b != end && b->min.x < from) b = LowerBound(b, end, from);
        }
        // z first: along x the entries are in the query's range already, and a level's bodies share heights.
        for (; b != end && b->min.x <= max.x; ++b)
            if (b->min.z <= max.z && b->max.z >= min.z && b->max.x >= min.x && b->min.y <= max.y &&
                b->max.y >= min.y && (b->trigger & skipped) == 0)
                test(layer.entries[static_cast<std::size_t>(b - begin)]);
    }
}

void QueryIndex::Overlap(const ShapePose& shape, std::uint32_t layerMask, bool triggers,
                         std::vector<Collider*>& out) {
    sphereScratch.clear();
    OverlapHits(shape, layerMask, triggers, sphereScratch);
    for (const SphereHit& hit : sphereScratch) out.push_back(hit.collider);
}

void QueryIndex::OverlapHits(const ShapePose& shape, std::uint32_t layerMask, bool triggers,
                             std::vector<SphereHit>& out) {
    if (shape.kind == ShapeKind::Sphere) {  // the same test as OverlapSphere, so both agree at the edge
        OverlapSphere(shape.center, shape.radius, layerMask, triggers, out);
        return;
    }
    Vector3 min;
    Vector3 max;
    shape.Bounds(min, max);
    Scan(min, max, layerMask, triggers, [&](const Entry& e) {
        if (ShapesOverlap(shape, e.body->pose))
            out.push_back({e.collider, e.object, 0.0f, 0.0f, SquaredDistance(shape.center, e.objectPosition),
                           e.objectId});
    });
}

void QueryIndex::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask, bool triggers,
                               std::vector<SphereHit>& out) {
    const Vector3 reach(radius);
    Scan(center - reach, center + reach, layerMask, triggers, [&](const Entry& e) {
        const float squared = e.box ? SqDistanceToCore(center, e.body->pose)
                                    : SqDistancePointAxis(center, e.coreA, e.coreAxis, e.coreAxisInverse);
        const float within = radius + e.coreRadius;  // SphereHit::Within
        if (squared <= within * within)
            out.push_back({e.collider, e.object, squared, e.coreRadius,
                           SquaredDistance(center, e.objectPosition), e.objectId});
    });
}

// Ray casts walk the index rather than a tree in Bullet's broadphase: keeping such a tree in
// step with every moving body cost a tenth of the level's physics step, for the few rays a frame casts. The
// masked layers' bounds are tested against the ray, and only the bodies it meets go to Bullet's exact test.
bool QueryIndex::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, bool triggers,
                         RaycastHit& out) {
    const float length = std::min(maxDistance, PhysicsWorld::MaxRayDistance);
    if (!(length > 0.0f)) return false;
    const Vector3 end = ray.GetPoint(length);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(end);
    btTransform fromPose;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    btTransform toPose;
    toPose.setIdentity();
    toPose.setOrigin(to);
    const Vector3 delta = end - ray.origin;
    const Vector3 inverse(1.0f / delta.x, 1.0f / delta.y, 1.0f / delta.z);  // infinite along unused axes
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    const PhysicsBody* best = nullptr;
    Scan(glm::min(ray.origin, end), glm::max(ray.origin, end), layerMask, triggers, [&](const Entry& e) {
        // The slab test: where the ray enters and leaves the entry's bounds, as fractions of it.
        float enter = 0.0f;
        float leave = callback.m_closestHitFraction;
        for (int axis = 0; axis < 3; ++axis) {
            if (delta[axis] == 0.0f) {
                if (ray.origin[axis] < e.min[axis] - kRayPadding ||
                    ray.origin[axis] > e.max[axis] + kRayPadding)
                    return;
                continue;
            }
            float near = (e.min[axis] - kRayPadding - ray.origin[axis]) * inverse[axis];
            float far = (e.max[axis] + kRayPadding - ray.origin[axis]) * inverse[axis];
            if (near > far) std::swap(near, far);
            enter = std::max(enter, near);
            leave = std::min(leave, far);
            if (enter > leave) return;
        }
        btRigidBody& rigid = *e.body->rigid;
        const btCollisionObject* before = callback.m_collisionObject;
        btCollisionWorld::rayTestSingle(fromPose, toPose, &rigid, rigid.getCollisionShape(),
                                        rigid.getWorldTransform(), callback);
        if (callback.m_collisionObject != before) best = e.body;
    });
    if (best == nullptr) return false;
    out.point = FromBt(callback.m_hitPointWorld);
    const Vector3 normal = FromBt(callback.m_hitNormalWorld);
    out.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : -ray.direction;
    out.distance = callback.m_closestHitFraction * length;
    out.collider = best->collider;
    return true;
}

}  // namespace Platform
