// The physics world on Bullet. Sections: set-up; colliders; rigidbodies; joints; the step (placement,
// write-back, trigger entries and their delivery); the PhysicsWorld facade. Queries run on the query index
// (query_index.cpp).

#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

namespace Platform {

namespace {

// Mirrors scene colliders as PhysicsBody records, each tying a collider to a Bullet rigid body, a
// shape and a pose. Resolve picks a record's role from the nearest Rigidbody, ApplyRole turns that
// role into Bullet state, and AddToBullet enters the body in the broadphase. A fixed step pulls
// changed transforms in, updates joints, simulates, writes dynamic poses back, then finds and
// delivers new trigger overlaps. That order matters, since each stage reads poses or lists the one
// before it left. Changes to layers, filters and joints mostly set flags or counters that the next
// sync or step acts on.
constexpr float kLooseBounds = 0.25f;   // world units: see UpdateMovingBounds
constexpr float kMinDimension = 1e-4f;  // world units: smaller shapes are clamped (Bullet needs volume)
constexpr float kBoxMargin = 0.04f;     // Bullet's default; reduced for thin boxes

// The user pointer is set in AddCollider. An object without one, such as Bullet's shared fixed
// body, gives null, so callers check the result.
PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

PhysicsBody* BodyOf(const btBroadphaseProxy* proxy) {
    return BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Our pair filter replaces Bullet's group/mask test, so the proxy's two filter words are free: they carry the
// body's layer bit and trigger flag, and queries reject most leaves without leaving the broadphase's own
// memory.
constexpr int kProxyTrigger = 1;
// The layer becomes a single bit, so layer 3 gives 8. The shift needs a layer below 32.
int ProxyGroup(const PhysicsBody& body) {
    return static_cast<int>(1u << body.layer);
}
int ProxyFlags(const PhysicsBody& body) {
    return body.trigger ? kProxyTrigger : 0;
}

// Pairs with a trigger get no contact maths at all (triggers are tested exactly after the step). Pairs
// without a dynamic body never reach here: the pair filter keeps them out (PairAllowed).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const PhysicsBody* a = BodyOf(pair.m_pProxy0);
    const PhysicsBody* b = BodyOf(pair.m_pProxy1);
    if (a == nullptr || b == nullptr || a->trigger || b->trigger) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Climbs from the object itself to the root and returns the first enabled Rigidbody, so the
// nearest one wins. A disabled or excluded one does not stop the climb: the search goes on to the
// parent.
Rigidbody* FindAttached(SceneObject* object, const Rigidbody* excluded) {
    for (Transform* at = object->GetTransform(); at != nullptr; at = at->Parent()) {
        Rigidbody* rb = at->GetSceneObject()->GetComponent<Rigidbody>();
        if (rb != nullptr && rb != excluded && rb->IsActiveAndEnabled()) return rb;
    }
    return nullptr;
}

// A root has depth 0 and its child 1. WriteBack sorts by this so that parents are placed before
// their children.
int Depth(const Transform* transform) {
    int depth = 0;
    for (const Transform* at = transform->Parent(); at != nullptr; at = at->Parent()) ++depth;
    return depth;
}

// Bullet's damping multiplies velocity by (1 - d)^t; drag is a rate: exp(-drag t).
float DampingOf(float drag) {
    // With drag 1 this gives 1 - e^-1, about 0.632. Bullet then scales velocity by 0.368^t, which
    // is e^-t: over a 0.02 second step the body keeps about 98% of its speed. Zero or negative
    // drag means no damping.
    return drag > 0.0f ? 1.0f - std::exp(-drag) : 0.0f;
}

// Builds the joint's frame with x along the twist axis, y along the part of the swing axis at
// right angles to it, and z completing the set. A zero twist axis falls back to X, because
// normalizing it would divide by zero.
Quaternion JointBasis(const Vector3& twist, const Vector3& swing) {
    Vector3 x = glm::length(twist) > 0.0f ? glm::normalize(twist) : Vector3(1, 0, 0);
    // Takes the part along x out of swing: twist (1,0,0) with swing (1,1,0) leaves (0,1,0).
    Vector3 y = swing - x * glm::dot(swing, x);
    // A swing axis that is zero or parallel to the twist leaves nothing to normalize. World Y is
    // projected instead, or world X when the twist itself runs close to Y: twist (0,1,0) gives y =
    // (1,0,0).
    if (glm::length(y) < 1e-5f)
        y = std::fabs(x.y) < 0.9f ? Vector3(0, 1, 0) - x * x.y : Vector3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    // The order x then y gives a right-handed set. The reverse would be a mirror, which a
    // quaternion cannot hold.
    const Vector3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::Count;
}

}  // namespace

// Set-up
// ---------------------------------------------------------------------------------------------------------

// Sweep and prune: bodies move a few centimetres a step, so each update swaps a few sorted bounds, where
// Bullet's default tree re-inserted every moving leaf and searched both trees for its pairs (a third of the
// level benchmark's step). It needs world bounds: levels lie well inside them (farther bodies are clamped to
// the edge, still correct, only slower) and at most PhysicsWorld::MaxColliders bodies. It keeps no ray-cast
// tree beside it: ray casts use the query index (see Raycast).
PhysicsWorld::Impl::SweepBroadphase::SweepBroadphase()
    : btAxisSweep3(
          btVector3(-PhysicsWorld::WorldExtent, -PhysicsWorld::WorldExtent, -PhysicsWorld::WorldExtent),
          btVector3(PhysicsWorld::WorldExtent, PhysicsWorld::WorldExtent, PhysicsWorld::WorldExtent),
          static_cast<unsigned short>(PhysicsWorld::MaxColliders + 1), nullptr, true) {}

// The Bullet world keeps pointers to the dispatcher, broadphase and solver, so these must live as
// long as it does. The callbacks are installed here, before any body enters.
PhysicsWorld::Impl::Impl(PhysicsWorld& worldOwner)
    : owner(worldOwner),
      dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration, *this) {
    world.setForceUpdateAllAabbs(false);  // static bodies sleep; we update their bounds when they move
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    dispatcher.setNearCallback(&NearCallback);
    // Bullet looks up a collision algorithm by the ordered pair of shape types, so each order is
    // registered. The swapped flag tells the second creator that its box comes first.
    boxCapsule.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
    // The filter must be in place before the first body enters: the pair cache asks it when a pair
    // is found, not again while that pair lasts.
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    tracker.impl = this;
    // Bullet's pair cache calls this hook as it adds and removes pairs, after the filter has let
    // them through. triggerPairs therefore holds only allowed pairs.
    world.getPairCache()->setInternalGhostPairCallback(&tracker);
    triggerPairs.reserve(256);
    // Room for a busy level up front, so that steady play never grows the per-step lists.
    currentPairs.reserve(256);
    previousKeys.reserve(256);
    entries.reserve(64);
    delivering.reserve(64);
    writes.reserve(64);
    listeners.reserve(16);
}

// Constraints go first because they refer to the rigid bodies, and bodies leave the Bullet world
// before their memory goes. The links from colliders and Rigidbodies to these records are cut,
// since the scene objects may still be there afterwards.
PhysicsWorld::Impl::~Impl() {
    for (JointRecord& record : joints)
        if (record.constraint) world.removeConstraint(record.constraint.get());
    joints.clear();
    for (PhysicsBody* body : bodies) {
        if (body->inBullet) world.removeRigidBody(body->rigid.get());
        body->inBullet = false;
        body->collider->body = nullptr;
        body->collider->world = nullptr;
        if (body->rigidbody != nullptr && body->rigidbody->body == body) body->rigidbody->body = nullptr;
    }
    bodies.clear();
}

// Hands out the most recently freed record, or grows the storage when none is spare. Storage holds
// unique_ptrs, so raw PhysicsBody pointers stay valid when the vector reallocates.
PhysicsBody* PhysicsWorld::Impl::NewBody() {
    if (!spare.empty()) {
        PhysicsBody* body = spare.back();
        spare.pop_back();
        return body;
    }
    storage.push_back(std::make_unique<PhysicsBody>());
    return storage.back().get();
}

// The body must already be out of Bullet, the query index and the bodies list. The rigid body goes
// before the shape it points to, and the record is reset to defaults so that nothing of the old
// collider reaches the next user.
void PhysicsWorld::Impl::FreeBody(PhysicsBody* body) {
    body->rigid.reset();
    body->shape.reset();
    *body = PhysicsBody{};
    spare.push_back(body);
}

// The one rule for which bodies may pair, whether for contacts or triggers. It reads role,
// trigger, contacts, layer and rigidbody, so a change to one of these takes effect on existing
// pairs only after the body re-enters the broadphase.
bool PhysicsWorld::Impl::PairAllowed(const PhysicsBody& a, const PhysicsBody& b) const {
    if (&a == &b || a.object == b.object) return false;
    if (a.role == BodyRole::Static && b.role == BodyRole::Static) return false;
    // Without a dynamic body nothing touches, and without a trigger nothing enters: such pairs (a walking
    // unit against the ground, the walls, other units) would only cost every step a visit.
    if (!a.trigger && !b.trigger && a.role != BodyRole::Dynamic && b.role != BodyRole::Dynamic) return false;
    // Colliders under one Rigidbody move as one thing and must not push each other. The null check
    // matters: two bodies without a Rigidbody would otherwise count as sharing one.
    if (a.rigidbody != nullptr && a.rigidbody == b.rigidbody) return false;
    if (!a.contacts || !b.contacts) return false;
    // IgnoreLayerCollision keeps the matrix symmetric, so one row is enough: for layers 2 and 5
    // this reads bit 5 of row 2.
    return ((ignoreMatrix[a.layer] >> b.layer) & 1u) == 0;
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                             btBroadphaseProxy* b) const {
    const PhysicsBody* x = BodyOf(a);
    const PhysicsBody* y = BodyOf(b);
    return x != nullptr && y != nullptr && impl->PairAllowed(*x, *y);
}

// Only notes the pair for FindTriggerEntries. The pair cache keeps its own record, so there is no
// pair to return.
btBroadphasePair* PhysicsWorld::Impl::TriggerPairTracker::addOverlappingPair(btBroadphaseProxy* a,
                                                                             btBroadphaseProxy* b) {
    const PhysicsBody* x = BodyOf(a);
    const PhysicsBody* y = BodyOf(b);
    if (x != nullptr && y != nullptr && (x->trigger || y->trigger)) impl->triggerPairs.push_back({a, b});
    return nullptr;
}

// Matches the proxies in either order, and does not ask whether one is still a trigger:
// ColliderChanged flips that flag before the old pairs are dropped, so such a check would leave
// stale pairs behind. Filling the gap with the last pair changes the list's order, which
// FindTriggerEntries does not rely on.
void* PhysicsWorld::Impl::TriggerPairTracker::removeOverlappingPair(btBroadphaseProxy* a,
                                                                    btBroadphaseProxy* b, btDispatcher*) {
    std::vector<BroadphaseTriggerPair>& pairs = impl->triggerPairs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if ((pairs[i].a == a && pairs[i].b == b) || (pairs[i].a == b && pairs[i].b == a)) {
            pairs[i] = pairs.back();
            pairs.pop_back();
            break;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::TriggerPairTracker::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                                                   btDispatcher*) {
    std::erase_if(impl->triggerPairs,
                  [proxy](const BroadphaseTriggerPair& p) { return p.a == proxy || p.b == proxy; });
}

// Sets or clears the bit in both rows to keep the matrix symmetric. Existing pairs are not touched
// here: filterDirty makes the next SyncTransforms refilter the bodies once, however many layer
// pairs were changed before it.
void PhysicsWorld::Impl::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " must be within 0.." + std::to_string(Layers::Count - 1));
        return;
    }
    const std::uint32_t before = ignoreMatrix[a];
    if (ignore) {
        ignoreMatrix[a] |= 1u << b;
        ignoreMatrix[b] |= 1u << a;
    } else {
        ignoreMatrix[a] &= ~(1u << b);
        ignoreMatrix[b] &= ~(1u << a);
    }
    // Both rows change together, so comparing one is enough. Setting a pair to the state it
    // already has costs no refilter.
    if (ignoreMatrix[a] != before) filterDirty = true;
}

// An invalid layer reads as not ignored, without an error.
bool PhysicsWorld::Impl::GetIgnoreLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return ((ignoreMatrix[a] >> b) & 1u) != 0;
}

// Colliders
// ------------------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::BuildShape(PhysicsBody& body) {
    // Sizes the pose and the Bullet shape from the collider's local dimensions and the world
    // scale, then swaps the shape in. AddCollider calls this before the rigid body exists, hence
    // the null checks on it below.
    const Vector3 scale = body.transform->LossyScale();
    // Sizes use the absolute scale, so a mirrored object keeps positive dimensions. The centre
    // offset further down uses the signed scale, because mirroring does move it.
    const Vector3 s = glm::abs(scale);
    const Collider& collider = *body.collider;
    ShapePose& pose = body.pose;
    pose.kind = collider.Kind();
    std::unique_ptr<btCollisionShape> shape;
    switch (pose.kind) {
        case ShapeKind::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            // Size (1,2,1) at scale (2,1,1) gives half extents (1,1,0.5). A flat side is raised to
            // kMinDimension.
            pose.halfExtents = glm::max(glm::abs(box.Size()) * 0.5f * s, Vector3(kMinDimension));
            auto made = std::make_unique<btBoxShape>(ToBt(pose.halfExtents));
            const float smallest = std::min({pose.halfExtents.x, pose.halfExtents.y, pose.halfExtents.z});
            // The margin is at most half the smallest half extent: 0.01 gives a margin of 0.005,
            // while 0.08 or more keeps the full 0.04.
            made->setMargin(std::min(kBoxMargin, smallest * 0.5f));
            shape = std::move(made);
            break;
        }
        case ShapeKind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            // A sphere cannot stretch, so the largest axis scale applies: radius 0.5 at scale
            // (1,2,3) becomes 1.5.
            pose.radius = std::max(std::fabs(sphere.Radius()) * std::max({s.x, s.y, s.z}), kMinDimension);
            shape = std::make_unique<btSphereShape>(pose.radius);
            break;
        }
        case ShapeKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            const int axis = std::clamp(capsule.Direction(), 0, 2);
            pose.axis = axis;
            // The radius scales with the larger of the two axes across the capsule. For axis 1 the
            // indices wrap to 2 and 0.
            pose.radius = std::max(
                std::fabs(capsule.Radius()) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]), kMinDimension);
            // Height includes the round caps: height 2 with radius 0.5 leaves half a segment of
            // 0.5, so Bullet gets a segment of 1. A height below the diameter gives 0, and the
            // capsule becomes a sphere.
            pose.halfSegment = std::max(0.0f, std::fabs(capsule.Height()) * s[axis] * 0.5f - pose.radius);
            const float segment = 2.0f * pose.halfSegment;
            if (axis == 0) {
                shape = std::make_unique<btCapsuleShapeX>(pose.radius, segment);
            } else if (axis == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(pose.radius, segment);
            } else {
                shape = std::make_unique<btCapsuleShape>(pose.radius, segment);
            }
            break;
        }
    }
    // The scale is kept so that PlaceFromTransform can tell when the shape must be rebuilt, and
    // the scaled centre so that WriteBack can get from the shape's centre back to the object's
    // position.
    body.scale = scale;
    body.scaledCenter = collider.Center() * scale;
    const bool wasIn = body.inBullet;
    // The body leaves Bullet while its shape changes, which drops the pairs and contacts found for
    // the old one. The rigid body is pointed at the new shape before the old shape is destroyed by
    // the move.
    if (wasIn) RemoveFromBullet(body);
    if (body.rigid) body.rigid->setCollisionShape(shape.get());
    body.shape = std::move(shape);
    // Inertia depends on the shape, so a dynamic body needs its mass properties worked out again.
    if (body.rigid && body.role == BodyRole::Dynamic) ApplySettings(body);
    if (wasIn) AddToBullet(body);
}

// Reads the transform into the record and the query index, but does not move the Bullet body:
// PushPlacement or ApplyRole does that. The matrix and change count are stored so that the next
// SyncTransforms does not handle the same move twice.
void PhysicsWorld::Impl::PlaceFromTransform(PhysicsBody& body) {
    const Matrix4& m = body.transform->LocalToWorldMatrix();
    body.seenWorld = m;
    body.seenChanges = body.transform->ChangeCount();
    body.objectPosition = Vector3(m[3]);
    if (body.transform->LossyScale() != body.scale) BuildShape(body);
    // The local centre goes through the full matrix, which already includes scale and parents.
    body.pose.center = Vector3(m * Vector4(body.collider->Center(), 1.0f));
    body.pose.rotation = body.transform->Rotation();
    queries.Update(body);
}

// Copies the record's pose to Bullet. With forQueries the broadphase bounds of movers are renewed
// at once. Without it that is left to UpdateMovingBounds, which runs inside the step about to
// follow.
void PhysicsWorld::Impl::PushPlacement(PhysicsBody& body, bool forQueries) {
    btRigidBody& rigid = *body.rigid;
    // Marks the body as moved for the coming step. UpdateMovingBounds and SaveKinematicStates
    // compare this stamp with nextStep.
    body.placedStep = nextStep;
    const btTransform t(ToBt(body.pose.rotation), ToBt(body.pose.center));
    rigid.setWorldTransform(t);
    switch (body.role) {
        // Static bodies are not in the movers list, so no later pass would renew their bounds. It
        // has to happen here.
        case BodyRole::Static:
            rigid.setInterpolationWorldTransform(t);
            if (body.inBullet) world.updateSingleAabb(&rigid);
            break;
        case BodyRole::Kinematic:
            // The interpolation transform keeps the previous pose: Bullet derives the body's velocity from
            // the difference, so kinematic bodies push dynamic ones the way they move.
            if (forQueries && body.inBullet) world.updateSingleAabb(&rigid);
            break;
        case BodyRole::Dynamic:
            // Placing a dynamic body through its transform is a jump: both poses are set and its
            // velocity is left as it was. It is woken because a sleeping body gets no bounds
            // update and no write-back.
            rigid.setInterpolationWorldTransform(t);
            rigid.activate(true);
            if (forQueries && body.inBullet) world.updateSingleAabb(&rigid);
            break;
    }
}

// The order matters: the shape must exist before the rigid body is constructed, the role is
// resolved before ApplyRole uses it, and ApplyRole is what enters the body in Bullet. A collider
// that already has a body only marks the joints for another look.
void PhysicsWorld::Impl::AddCollider(Collider& collider) {
    jointsDirty = true;
    if (collider.body != nullptr) return;
    PhysicsBody* body = NewBody();
    body->collider = &collider;
    body->object = collider.GetSceneObject();
    body->transform = collider.GetTransform();
    // Unlike the record, a serial is not reused for a later collider. It orders trigger pairs and
    // breaks ties in WriteBack.
    body->serial = ++nextSerial;
    body->objectId = body->object->InstanceId();
    body->layer = body->object->Layer();
    body->trigger = collider.IsTrigger();
    body->index = bodies.size();
    BuildShape(*body);
    PlaceFromTransform(*body);
    // Mass 0 is only a start, as ApplyRole sets the real one. There is no motion state because
    // poses are copied by hand in PushPlacement and WriteBack.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body->shape.get());
    body->rigid = std::make_unique<btRigidBody>(info);
    body->rigid->setUserPointer(body);
    collider.body = body;
    collider.world = &owner;
    bodies.push_back(body);
    Resolve(*body);
    ApplyRole(*body);
    queries.Add(*body);
    ++owner.queryEpoch;
}

// Takes the body apart in the order its parts depend on each other: constraints, Bullet, query
// index, lists, then the record itself.
void PhysicsWorld::Impl::RemoveCollider(Collider& collider, bool teardown) {
    jointsDirty = true;
    PhysicsBody* body = collider.body;
    if (body == nullptr) return;
    DropJointsOf(*body);
    // A body refused by AddToBullet because the broadphase was full has nothing to remove.
    if (body->inBullet) RemoveFromBullet(*body);
    queries.Remove(*body);
    Rigidbody* rb = body->rigidbody;
    const bool wasPrimary = rb != nullptr && rb->body == body;
    if (wasPrimary) rb->body = nullptr;
    // The last body fills the gap and takes over its index, so removal does not search or shift
    // the list. This also works when the removed body is itself the last.
    PhysicsBody* last = bodies.back();
    bodies[body->index] = last;
    last->index = body->index;
    bodies.pop_back();
    collider.body = nullptr;
    collider.world = nullptr;
    FreeBody(body);
    ++owner.queryEpoch;
    // Another collider on the same object may now take over as the Rigidbody's main body. This
    // must wait until the old record is out of the bodies list, or the search could pick it again.
    if (wasPrimary && !teardown) ReassignOnObject(*rb);
}

// Handles a change of size, centre or trigger flag by reading everything from the collider again.
// ApplyRole runs only for the trigger flag, because that decides which pairs the filter admits.
void PhysicsWorld::Impl::ColliderChanged(Collider& collider) {
    jointsDirty = true;
    PhysicsBody* body = collider.body;
    if (body == nullptr) return;
    if (body->trigger != collider.IsTrigger()) {
        body->trigger = collider.IsTrigger();
        ApplyRole(*body);  // contact response flags and pairs change
    }
    BuildShape(*body);
    PlaceFromTransform(*body);
    PushPlacement(*body, true);
    // A reshaped kinematic body jumps; it must not push dynamic bodies as if it had moved that fast.
    body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
    ++owner.queryEpoch;
}

// Rigidbodies
// ----------------------------------------------------------------------------------------------------

// Works out the body's kind from the nearest enabled Rigidbody (`excluded` is one being taken away).
void PhysicsWorld::Impl::Resolve(PhysicsBody& body, const Rigidbody* excluded) {
    // Only fills in the record: the caller must run ApplyRole to carry the result over to Bullet.
    // Without a Rigidbody the body is static and takes contacts.
    Rigidbody* rb = FindAttached(body.object, excluded);
    BodyRole role = BodyRole::Static;
    bool contacts = true;
    if (rb != nullptr) {
        rb->world = &owner;
        const bool sameObject = rb->GetSceneObject() == body.object;
        // A Rigidbody has one main body, the first collider on its own object to be resolved. With
        // two boxes on that object, the first can be dynamic and the second is kinematic,
        // following the transform.
        if (sameObject && (rb->body == nullptr || rb->body == &body)) {
            rb->body = &body;
            role = rb->IsKinematic() ? BodyRole::Kinematic : BodyRole::Dynamic;
        } else {
            role = BodyRole::Kinematic;  // a collider carried along by a body elsewhere
        }
        contacts = rb->DetectCollisions();
    }
    // Gives up the main place at the former Rigidbody, so that another collider there can claim
    // it.
    if (body.rigidbody != nullptr && body.rigidbody != rb && body.rigidbody->body == &body)
        body.rigidbody->body = nullptr;
    body.role = role;
    body.rigidbody = rb;
    body.contacts = contacts;
}

// Copies mass, damping, gravity and rotation lock from the Rigidbody. It needs a body with a
// Rigidbody and a shape, which a resolved dynamic body has.
void PhysicsWorld::Impl::ApplySettings(PhysicsBody& body) {
    const Rigidbody& rb = *body.rigidbody;
    btRigidBody& rigid = *body.rigid;
    // Bullet takes mass 0 to mean an immovable body, so the mass is kept above it.
    const float mass = std::max(rb.Mass(), 1e-4f);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    body.shape->calculateLocalInertia(mass, inertia);
    rigid.setMassProps(mass, inertia);
    rigid.updateInertiaTensor();
    rigid.setDamping(DampingOf(rb.Drag()), DampingOf(rb.AngularDrag()));
    if (rb.UseGravity()) {
        // Bullet's addRigidBody gives a body the world's gravity unless this flag is set, so
        // without it a body with gravity off would start to fall on re-entry. setGravity
        // multiplies by mass, so it has to follow setMassProps.
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(world.getGravity());
    } else {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    rigid.setAngularFactor(rb.FreezeRotation() ? 0.0f : 1.0f);
}

// Translates role and trigger flag into Bullet's flags, mass, velocity and activation state, then
// enters the body. Bullet sorts bodies into its lists by these flags on entry, so the body must
// leave before they change.
void PhysicsWorld::Impl::ApplyRole(PhysicsBody& body) {
    if (body.inBullet) RemoveFromBullet(body);
    btRigidBody& rigid = *body.rigid;
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const btTransform t(ToBt(body.pose.rotation), ToBt(body.pose.center));
    // The pose comes first because the world inertia tensor is computed from it. Setting the
    // interpolation pose as well keeps a kinematic body from getting a velocity out of the change.
    rigid.setWorldTransform(t);
    rigid.setInterpolationWorldTransform(t);
    if (body.role == BodyRole::Dynamic) {
        ApplySettings(body);
        // Set after ApplySettings, because setMassProps changes the static flag on its own.
        rigid.setCollisionFlags(flags);
        // The forced call is needed: plain setActivationState has no effect on a body in
        // DISABLE_DEACTIVATION, the state it has if it was kinematic.
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0.0f);
        // Without the implicit gyroscopic term: it steadies fast-spinning thin bodies, which a level does not
        // have, and cost a tenth of a falling ragdoll's step.
        rigid.setFlags(rigid.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        // The velocity comes from the Rigidbody, because the branch below zeroes Bullet's own
        // whenever the body takes another role.
        rigid.setLinearVelocity(ToBt(body.rigidbody->velocity));
        rigid.setAngularVelocity(ToBt(body.rigidbody->angularVelocity));
        rigid.setInterpolationLinearVelocity(rigid.getLinearVelocity());
        rigid.setInterpolationAngularVelocity(rigid.getAngularVelocity());
    } else {
        rigid.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        rigid.updateInertiaTensor();
        rigid.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        rigid.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        rigid.setInterpolationLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        rigid.setInterpolationAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        if (body.role == BodyRole::Kinematic) {
            // The static flag keeps the body out of the list Bullet integrates, so only its
            // transform moves it. The kinematic flag lets contacts use its velocity.
            rigid.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            // Bullet puts bodies with the static flag to sleep as they enter. This state resists
            // that, so the kinematic body stays active.
            rigid.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            rigid.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            rigid.forceActivationState(ISLAND_SLEEPING);
        }
    }
    AddToBullet(body);
}

// Enters the body in the broadphase and, unless it is static, in the movers list that the per-step
// passes walk. It must not be in already. When the broadphase is full the error is logged once and
// the body stays out, though it remains in the bodies list.
void PhysicsWorld::Impl::AddToBullet(PhysicsBody& body) {
    if (broadphase.getNumHandles() >= PhysicsWorld::MaxColliders) {
        if (!fullLogged)
            Log::Error("Physics: more than " + std::to_string(PhysicsWorld::MaxColliders) + " colliders; '" +
                       body.object->Name() + "' takes no part in contacts or triggers");
        fullLogged = true;
        return;
    }
    world.addRigidBody(body.rigid.get(), ProxyGroup(body), ProxyFlags(body));
    body.inBullet = true;
    if (body.role != BodyRole::Static) {
        body.moverSlot = movers.size();
        movers.push_back(&body);
        // Spin is measured from the pose at entry, so a body that has just entered does not appear
        // to have turned.
        body.previousRotation = body.pose.rotation;
        body.kinematicMoving = false;
    }
}

void PhysicsWorld::Impl::RemoveFromBullet(PhysicsBody& body) {
    world.removeRigidBody(body.rigid.get());
    body.inBullet = false;
    if (body.moverSlot != PhysicsBody::kNoSlot) {
        // The last mover fills the gap. The body's own slot is cleared at the end, which also
        // gives the right result when it was the last mover itself.
        movers[body.moverSlot] = movers.back();
        movers[body.moverSlot]->moverSlot = body.moverSlot;
        movers.pop_back();
        body.moverSlot = PhysicsBody::kNoSlot;
    }
}

void PhysicsWorld::Impl::Refilter(PhysicsBody& body) {
    // Re-entering the broadphase drops the body's pairs and finds them again through the filter.
    if (!body.inBullet) return;
    RemoveFromBullet(body);
    AddToBullet(body);
}

// Resolves the colliders below the Rigidbody again. One under a nearer Rigidbody comes out
// unchanged, and comparing old with new spares it the trip out of Bullet and back.
void PhysicsWorld::Impl::RigidbodyEnabled(Rigidbody& rigidbody) {
    jointsDirty = true;
    colliderScratch.clear();
    rigidbody.GetSceneObject()->GetComponentsInChildren<Collider>(colliderScratch);
    for (Collider* collider : colliderScratch) {
        PhysicsBody* body = collider->body;
        if (body == nullptr) continue;
        const BodyRole role = body->role;
        Rigidbody* before = body->rigidbody;
        const bool contacts = body->contacts;
        Resolve(*body);
        if (role != body->role || before != body->rigidbody || contacts != body->contacts) ApplyRole(*body);
    }
    ++owner.queryEpoch;
}

// Searches by the recorded pointer, so it finds the colliders that really followed this Rigidbody.
// During teardown they only lose the pointer; otherwise each looks for the next Rigidbody up the
// hierarchy or becomes static.
void PhysicsWorld::Impl::RigidbodyDisabled(Rigidbody& rigidbody, bool teardown) {
    jointsDirty = true;
    rigidbody.body = nullptr;
    for (PhysicsBody* body : bodies) {
        if (body->rigidbody != &rigidbody) continue;
        body->rigidbody = nullptr;
        if (teardown) continue;
        Resolve(*body, &rigidbody);  // a destroyed Rigidbody still reads as enabled during its OnDisable
        ApplyRole(*body);
    }
    rigidbody.world = nullptr;
    if (!teardown) ++owner.queryEpoch;
}

// Tries the remaining colliders on the Rigidbody's own object and stops at the first that becomes
// its main body. If there is none, the Rigidbody stays without one.
void PhysicsWorld::Impl::ReassignOnObject(Rigidbody& rigidbody) {
    for (PhysicsBody* body : bodies) {
        if (body->rigidbody != &rigidbody || body->object != rigidbody.GetSceneObject()) continue;
        Resolve(*body);
        ApplyRole(*body);
        if (rigidbody.body != nullptr) break;
    }
}

// Mass, drag and gravity concern only a dynamic main body. Contact detection concerns every
// collider that follows the Rigidbody, and since the pair filter reads it, each changed one must
// re-enter the broadphase.
void PhysicsWorld::Impl::RigidbodySettingsChanged(Rigidbody& rigidbody) {
    jointsDirty = true;
    PhysicsBody* primary = rigidbody.body;
    if (primary != nullptr && primary->role == BodyRole::Dynamic) {
        ApplySettings(*primary);
        primary->rigid->activate(true);
    }
    for (PhysicsBody* body : bodies) {
        if (body->rigidbody != &rigidbody || body->contacts == rigidbody.DetectCollisions()) continue;
        body->contacts = rigidbody.DetectCollisions();
        Refilter(*body);
    }
}

// Only the main body can switch between dynamic and kinematic: colliders carried along are
// kinematic either way.
void PhysicsWorld::Impl::RigidbodyRoleChanged(Rigidbody& rigidbody) {
    jointsDirty = true;
    PhysicsBody* primary = rigidbody.body;
    if (primary == nullptr) return;
    Resolve(*primary);
    ApplyRole(*primary);
    ++owner.queryEpoch;
}

// Joints
// ---------------------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::AddJoint(ConeTwistJoint& joint) {
    // Only records the joint, and adding it twice has no effect. The constraint is made by
    // UpdateJoints in the next step, when the bodies it links may have been added too.
    jointsDirty = true;
    for (const JointRecord& record : joints)
        if (record.joint == &joint) return;
    JointRecord record;
    record.joint = &joint;
    joints.push_back(std::move(record));
}

void PhysicsWorld::Impl::RemoveJoint(ConeTwistJoint& joint) {
    jointsDirty = true;
    for (auto it = joints.begin(); it != joints.end(); ++it) {
        if (it->joint != &joint) continue;
        // The Bullet world must let go of the constraint before erasing the record destroys it.
        if (it->constraint) world.removeConstraint(it->constraint.get());
        joints.erase(it);
        return;
    }
}

void PhysicsWorld::Impl::JointChanged(ConeTwistJoint& joint) {
    jointsDirty = true;
    for (JointRecord& record : joints)
        if (record.joint == &joint) record.dirty = true;
}

// False until a step has built the constraint, and also while one of its bodies is missing.
bool PhysicsWorld::Impl::JointBuilt(const ConeTwistJoint& joint) const {
    for (const JointRecord& record : joints)
        if (record.joint == &joint) return record.constraint != nullptr;
    return false;
}

// Must run before the body's rigid object is destroyed, since constraints refer to it. The records
// stay, so UpdateJoints can build the joint again if the body returns.
void PhysicsWorld::Impl::DropJointsOf(const PhysicsBody& body) {
    for (JointRecord& record : joints) {
        if (record.a != &body && record.b != &body) continue;
        if (record.constraint) world.removeConstraint(record.constraint.get());
        record.constraint.reset();
        record.a = nullptr;
        record.b = nullptr;
    }
}

// Joints are looked at again only after something they depend on changed (every entry point above marks
// that): in steady play the step does not touch them.
void PhysicsWorld::Impl::UpdateJoints() {
    if (!jointsDirty) return;
    jointsDirty = false;
    for (JointRecord& record : joints) {
        const Rigidbody* own = record.joint->GetComponent<Rigidbody>();
        // A joint links main bodies, so a Rigidbody that is disabled or has no collider of its own
        // gives null here. A null ConnectedBody means the joint hangs from the world; one that is
        // set but has no body yet makes the joint wait.
        PhysicsBody* a = own != nullptr && own->IsActiveAndEnabled() ? own->body : nullptr;
        const Rigidbody* other = record.joint->ConnectedBody();
        PhysicsBody* b = other != nullptr && other->IsActiveAndEnabled() ? other->body : nullptr;
        // A joint holds while at least one of its bodies is dynamic (two kinematic limbs need none).
        const bool buildable =
            a != nullptr && (other == nullptr || b != nullptr) && a != b &&
            (a->role == BodyRole::Dynamic || (b != nullptr && b->role == BodyRole::Dynamic));
        // A constraint is bound to its two bodies and its limits, so a change in any of them means
        // dropping it and building a new one below.
        if (record.constraint && (record.dirty || record.a != a || record.b != b || !buildable)) {
            world.removeConstraint(record.constraint.get());
            record.constraint.reset();
            record.a = nullptr;
            record.b = nullptr;
        }
        record.dirty = false;
        if (!record.constraint && buildable) {
            record.a = a;
            record.b = b;
            BuildJoint(record);
        }
    }
}

// The bodies' poses at this moment become the joint's rest pose: the same world frame is expressed
// relative to each body, and swing and twist are measured from there.
void PhysicsWorld::Impl::BuildJoint(JointRecord& record) {
    const ConeTwistJoint& joint = *record.joint;
    const Transform* t = joint.GetTransform();
    const Vector3 anchor = t->TransformPoint(joint.Anchor());
    const Quaternion frame = t->Rotation() * JointBasis(joint.Axis(), joint.SwingAxis());
    const btTransform jointWorld(ToBt(frame), ToBt(anchor));
    const btTransform frameA = record.a->rigid->getWorldTransform().inverse() * jointWorld;
    // Bullet's fixed body stands at the origin without rotation, so the world frame serves as its
    // local frame unchanged.
    btRigidBody& bodyB = record.b != nullptr ? *record.b->rigid : btTypedConstraint::getFixedBody();
    const btTransform frameB =
        record.b != nullptr ? record.b->rigid->getWorldTransform().inverse() * jointWorld : jointWorld;
    record.constraint = std::make_unique<btConeTwistConstraint>(*record.a->rigid, bodyB, frameA, frameB);
    record.constraint->setLimit(joint.Swing1Limit() * Math::Deg2Rad, joint.Swing2Limit() * Math::Deg2Rad,
                                joint.TwistLimit() * Math::Deg2Rad);
    // The flag turns off collisions between the two linked bodies, which usually overlap at the
    // joint.
    world.addConstraint(record.constraint.get(), true);
}

// The step
// -------------------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::SyncTransforms(bool forQueries) {
    // Bodies re-enter here once for all matrix changes since the last sync. Doing it first means
    // the simulation that follows sees only pairs the new matrix allows.
    if (filterDirty) {
        filterDirty = false;
        for (PhysicsBody* body : bodies) Refilter(*body);
    }
    const std::uint64_t layerChanges = owner.engine.LayerChangeCount();
    // The engine's counter tells whether a layer changed anywhere. While it stands still, no
    // object's layer is read.
    const bool layersMayDiffer = layerChanges != seenLayerChanges;
    seenLayerChanges = layerChanges;
    bool moved = false;
    for (PhysicsBody* body : bodies) {
        if (layersMayDiffer && body->object->Layer() != body->layer) {
            body->layer = body->object->Layer();
            Refilter(*body);
            queries.Remove(*body);
            queries.Add(*body);
            moved = true;
        }
        const Transform& transform = *body->transform;
        // The cheap counter is compared first and the matrix only when it differs. The new count
        // is stored even if the pose proves equal, so the matrix is not compared again next time.
        if (transform.ChangeCount() == body->seenChanges) continue;
        body->seenChanges = transform.ChangeCount();
        if (transform.LocalToWorldMatrix() == body->seenWorld) continue;  // set again to the same pose
        PlaceFromTransform(*body);
        PushPlacement(*body, forQueries);
        moved = true;
    }
    // Inside a step the epoch is left alone, because PhysicsWorld::Step raises it after each one.
    if (moved && forQueries) ++owner.queryEpoch;
}

// Write-back comes before the trigger search because the shape tests read the poses it stores.
// Delivery comes last: it runs scripts, which may add, move or remove colliders while no list is
// being walked.
void PhysicsWorld::Impl::FixedStep(float seconds) {
    SyncTransforms(false);
    UpdateJoints();
    // Zero substeps makes Bullet advance by exactly the given time in one step, without its own
    // accumulator.
    world.stepSimulation(seconds, 0, seconds);
    // Raised before scripts run, so bodies they move are stamped for the next step.
    // UpdateMovingBounds and SaveKinematicStates, called inside stepSimulation, still saw the old
    // number.
    ++nextStep;
    WriteBack();
    FindTriggerEntries();
    DeliverEntries();
}

// Static bodies get their bounds when placed (PushPlacement); kinematic ones when placed since the last step,
// and dynamic ones while awake, as Bullet would. Bodies that never get contact maths (kinematic ones and
// triggers: see NearCallback) keep loose bounds in the broadphase, reaching kLooseBounds beyond the shape,
// and renew them only when the shape leaves them: a walking unit then moves its bounds every few steps
// instead of every step, each move costing a re-sort of the broadphase's edges. Their pairs start a little
// early, and the exact tests after the step (triggers) or Bullet's contact maths (kinematic against dynamic)
// decide as before.
void PhysicsWorld::Impl::UpdateMovingBounds() {
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    const btVector3 loose(kLooseBounds, kLooseBounds, kLooseBounds);
    for (PhysicsBody* body : movers) {
        btRigidBody& rigid = *body->rigid;
        const bool dynamic = body->role == BodyRole::Dynamic;
        // Skips sleeping dynamic bodies and kinematic ones not placed for this step. Their stored
        // bounds still fit.
        if (dynamic ? !rigid.isActive() : body->placedStep != nextStep) continue;
        if (dynamic && !body->trigger) {
            world.updateSingleAabb(&rigid);
            continue;
        }
        btVector3 min;
        btVector3 max;
        rigid.getCollisionShape()->getAabb(rigid.getWorldTransform(), min, max);
        min -= threshold;
        max += threshold;
        const btBroadphaseProxy& proxy = *rigid.getBroadphaseHandle();
        // Nothing to do while the stored box contains the new tight one. If the box was stored
        // when the shape and threshold reached x = 1.02, it ends at 1.27, and the body can move
        // 0.25 along x before it is renewed.
        if (proxy.m_aabbMin.x() <= min.x() && proxy.m_aabbMin.y() <= min.y() &&
            proxy.m_aabbMin.z() <= min.z() && proxy.m_aabbMax.x() >= max.x() &&
            proxy.m_aabbMax.y() >= max.y() && proxy.m_aabbMax.z() >= max.z())
            continue;
        broadphase.setAabb(rigid.getBroadphaseHandle(), min - loose, max + loose, &dispatcher);
    }
}

// A kinematic body's velocity is its move since the last step, so that it pushes dynamic bodies the way it
// moves. Bullet derives it from the two matrices; the poses we placed it at give it with less work (no
// rotation taken back out of a matrix, none at all when it did not turn).
void PhysicsWorld::Impl::SaveKinematicStates(float seconds) {
    // Guards the divisions below against a zero step. Written this way round, the test also turns
    // away NaN.
    if (!(seconds > 0.0f)) return;
    for (PhysicsBody* body : movers) {
        if (body->role != BodyRole::Kinematic) continue;
        const bool moved = body->placedStep == nextStep;
        // A body that has just stopped goes through once more: its pose equals the saved one, so
        // both velocities come out zero and kinematicMoving is cleared.
        if (!moved && !body->kinematicMoving) continue;  // at rest, and its velocity is already zero
        btRigidBody& rigid = *body->rigid;
        const btTransform& now = rigid.getWorldTransform();
        const btVector3 linear =
            (now.getOrigin() - rigid.getInterpolationWorldTransform().getOrigin()) / seconds;
        btVector3 angular(0.0f, 0.0f, 0.0f);
        if (body->pose.rotation != body->previousRotation) {
            // The rotation that leads from the previous pose to the present one, in world axes.
            Quaternion turn = body->pose.rotation * glm::conjugate(body->previousRotation);
            // A quaternion and its negative are the same rotation. A positive w picks the short
            // way round: 10 degrees one way, not 350 the other.
            if (turn.w < 0.0f) turn = -turn;
            const Vector3 axis(turn.x, turn.y, turn.z);
            const float sine = glm::length(axis);
            // Angle is 2 * atan2(sine, w), and dividing by sine makes the axis unit length. A
            // quarter turn has sine and w of 0.707, so the angle is 1.571; over 0.02 seconds that
            // is about 78.5 radians per second. A zero sine means no turn.
            if (sine > 0.0f) angular = ToBt(axis * (2.0f * std::atan2(sine, turn.w) / (sine * seconds)));
        }
        rigid.setLinearVelocity(linear);
        rigid.setAngularVelocity(angular);
        rigid.setInterpolationLinearVelocity(linear);
        rigid.setInterpolationAngularVelocity(angular);
        // The present pose becomes the starting point for the next step's difference.
        rigid.setInterpolationWorldTransform(now);
        body->previousRotation = body->pose.rotation;
        body->kinematicMoving = moved;
    }
}

// Bullet calls this hook and saveKinematicState from within stepSimulation. They replace its own
// passes over the collision objects with ones over the movers.
void LevelDynamicsWorld::updateAabbs() {
    impl.UpdateMovingBounds();
}

void LevelDynamicsWorld::saveKinematicState(btScalar timeStep) {
    impl.SaveKinematicStates(timeStep);
}

// Copies the poses of awake dynamic bodies to their transforms. Sleeping bodies have not moved and
// cost nothing more than the check.
void PhysicsWorld::Impl::WriteBack() {
    writes.clear();
    for (PhysicsBody* body : movers)
        if (body->role == BodyRole::Dynamic && body->rigid->isActive())
            writes.emplace_back(Depth(body->transform), body);
    // Parents first: a child's pose is set relative to its parent's new one.
    std::sort(writes.begin(), writes.end(), [](const auto& x, const auto& y) {
        // Serials break ties, so bodies of equal depth are written in the same order each step,
        // whatever order movers has.
        return x.first != y.first ? x.first < y.first : x.second->serial < y.second->serial;
    });
    for (const auto& [depth, body] : writes) {
        const btTransform& t = body->rigid->getWorldTransform();
        // Normalized because the conversion from Bullet's matrix carries rounding errors that
        // would otherwise reach the transform.
        const Quaternion rotation = glm::normalize(FromBt(t.getRotation()));
        const Vector3 center = FromBt(t.getOrigin());
        body->pose.center = center;
        body->pose.rotation = rotation;
        // Undoes the collider's offset: a scaled centre of (0,1,0) without rotation and a shape at
        // (0,3,0) put the object at (0,2,0).
        body->objectPosition = center - rotation * body->scaledCenter;
        body->transform->SetPositionAndRotation(body->objectPosition, rotation);
        queries.Update(*body);
    }
    // Marks the written poses as seen. Otherwise the next SyncTransforms would take them for moves
    // made by scripts, push them back and wake the bodies. Kinematic colliders carried by these
    // objects are not marked, so that sync does pick up their move.
    for (const auto& [depth, body] : writes) {
        body->seenWorld = body->transform->LocalToWorldMatrix();
        body->seenChanges = body->transform->ChangeCount();
    }
}

// Turns the broadphase's candidate pairs into exact overlaps, then compares them with the last
// step's to find those that are new. Only entering makes an event; a pair that stays or leaves
// makes none.
void PhysicsWorld::Impl::FindTriggerEntries() {
    currentPairs.clear();
    for (const BroadphaseTriggerPair& pair : triggerPairs) {
        PhysicsBody* a = BodyOf(pair.a);
        PhysicsBody* b = BodyOf(pair.b);
        if (a == nullptr || b == nullptr) continue;
        // The broadphase's bounds are padded: most of its trigger pairs are apart, which exact bounds tell
        // before the shape test does.
        if (glm::any(glm::lessThan(a->boundsMax, b->boundsMin)) ||
            glm::any(glm::lessThan(b->boundsMax, a->boundsMin)))
            continue;
        if (!ShapesOverlap(a->pose, b->pose)) continue;
        // The lower serial goes first, so a pair has the same key in whichever order it was
        // reported. Serials 3 and 7 give 3 * 2^32 + 7.
        if (a->serial > b->serial) std::swap(a, b);
        currentPairs.push_back({(std::uint64_t{a->serial} << 32) | b->serial, a, b});
    }
    std::sort(currentPairs.begin(), currentPairs.end(),
              [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
    // Both lists are sorted, so one walk through them finds the new keys. With 5 and 9 from before
    // and 5, 8 and 9 now, only 8 becomes an entry.
    std::size_t j = 0;
    for (const TriggerPair& pair : currentPairs) {
        while (j < previousKeys.size() && previousKeys[j] < pair.key) ++j;
        if (j < previousKeys.size() && previousKeys[j] == pair.key) continue;
        // Refs are stored instead of raw pointers because a script called for an earlier entry may
        // destroy these colliders.
        entries.push_back({Ref<Collider>(pair.low->collider), Ref<Collider>(pair.high->collider)});
    }
    // A pair that parted is missing from the stored keys, so touching again counts as a new entry.
    previousKeys.clear();
    for (const TriggerPair& pair : currentPairs) previousKeys.push_back(pair.key);
}

namespace {
bool Live(const Collider* collider) {
    return collider != nullptr && collider->InWorld();
}
}  // namespace

// Tells both colliders of each entry, the one with the lower serial first. The swap empties
// entries before scripts run and lets both lists keep their memory.
void PhysicsWorld::Impl::DeliverEntries() {
    delivering.swap(entries);
    for (const Entry& entry : delivering) {
        if (!Live(entry.low.Get()) || !Live(entry.high.Get())) continue;
        Notify(entry.low.Get(), entry.high);
        // Checked again because the first call may have removed or destroyed either collider, and
        // the second side must not hear of one that is gone.
        if (!Live(entry.low.Get()) || !Live(entry.high.Get())) continue;
        Notify(entry.high.Get(), entry.low);
    }
    delivering.clear();
}

// Tells the collider's own object first, then the object of its Rigidbody if that is another one,
// so a script beside the Rigidbody hears of its child colliders. The carrier is looked up before
// any script can change the hierarchy.
void PhysicsWorld::Impl::Notify(Collider* self, const Ref<Collider>& other) {
    const Ref<Collider> selfRef(self);
    Rigidbody* rb = self->AttachedRigidbody();
    const Ref<SceneObject> carrier(
        rb != nullptr && rb->GetSceneObject() != self->GetSceneObject() ? rb->GetSceneObject() : nullptr);
    NotifyObject(self->GetSceneObject(), self, other);
    if (SceneObject* object = carrier.Get(); object != nullptr && Live(selfRef.Get()) && Live(other.Get()))
        NotifyObject(object, selfRef.Get(), other);
}

// Takes a list of the behaviours first, because a handler may add or remove components and upset a
// loop over the object's own list. Colliders are left out.
void PhysicsWorld::Impl::NotifyObject(SceneObject* object, Collider* self, const Ref<Collider>& other) {
    const Ref<Collider> selfRef(self);
    listeners.clear();
    for (const auto& component : object->Components()) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (behaviour != nullptr && dynamic_cast<Collider*>(behaviour) == nullptr)
            listeners.emplace_back(behaviour);
    }
    for (const Ref<Behaviour>& listener : listeners) {
        Collider* otherCollider = other.Get();
        // Tested before every listener: once a handler has removed either collider, the remaining
        // ones are not called.
        if (!Live(selfRef.Get()) || !Live(otherCollider)) return;
        Behaviour* behaviour = listener.Get();
        // Enabled state is read at the moment of the call, so a listener switched off by an
        // earlier one is passed over.
        if (behaviour != nullptr && behaviour->IsActiveAndEnabled()) behaviour->OnTriggerEnter(otherCollider);
    }
}

// The PhysicsWorld facade
// ----------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& owningEngine) : engine(owningEngine), impl(std::make_unique<Impl>(*this)) {
    engine.AddSystem(FrameStage::Physics, this);
}

PhysicsWorld::~PhysicsWorld() {
    engine.RemoveSystem(this);
}

void PhysicsWorld::Step(FrameStage stage) {
    if (stage != FrameStage::Physics) return;
    const double fixed = Time::FixedDeltaTime();
    accumulator += Time::DeltaTime();
    int steps = 0;
    while (accumulator >= fixed && steps < maxStepsPerFrame) {
        impl->FixedStep(static_cast<float>(fixed));
        accumulator -= fixed;
        ++steps;
        ++stepCount;
        ++queryEpoch;
    }
    // Reached only when the step limit ended the loop. With a limit of 3 and 0.11 stored, three
    // 0.02 steps leave 0.05, and the remainder kept is 0.01, so the next frame does not start with
    // the missed steps.
    if (accumulator >= fixed) accumulator = std::fmod(accumulator, fixed);  // drop the backlog of a stall
}

Vector3 PhysicsWorld::Gravity() const {
    return impl->Gravity();
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    impl->SetGravity(value);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    impl->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return impl->GetIgnoreLayerCollision(layerA, layerB);
}

void PhysicsWorld::SetMaxStepsPerFrame(int steps) {
    // At least one step is allowed, or the loop in Step would never run.
    maxStepsPerFrame = std::max(1, steps);
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& out,
                           QueryTriggers triggers) {
    return impl->Queries().Raycast(ray, maxDistance, layerMask, HitsTriggers(triggers), out);
}

void PhysicsWorld::Overlap(const ShapePose& shape, std::uint32_t layerMask, QueryTriggers triggers,
                           std::vector<Collider*>& out) {
    impl->Queries().Overlap(shape, layerMask, HitsTriggers(triggers), out);
}

void PhysicsWorld::OverlapHits(const ShapePose& shape, std::uint32_t layerMask, QueryTriggers triggers,
                               std::vector<SphereHit>& out) {
    impl->Queries().OverlapHits(shape, layerMask, HitsTriggers(triggers), out);
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                 QueryTriggers triggers, std::vector<SphereHit>& out) {
    impl->Queries().OverlapSphere(center, radius, layerMask, HitsTriggers(triggers), out);
}

void PhysicsWorld::SyncTransforms() {
    // Brings changed transforms in between steps. Passing true also renews Bullet's bounds for
    // moved bodies and raises the query epoch if something moved.
    impl->SyncTransforms(true);
}

int PhysicsWorld::BodyCount() const {
    return impl->BodyCount();
}

int PhysicsWorld::TriggerOverlapCount() const {
    return impl->TriggerOverlapCount();
}

}  // namespace Platform
