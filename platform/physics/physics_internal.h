#pragma once
// Private to platform/physics: the Bullet side of the world. Nothing outside this room includes it.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/capsule_box_contacts.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_index.h"
#include "platform/physics/shape_overlap.h"
#include "platform/physics/sphere_hit.h"

namespace Platform {

class Collider;
class ConeTwistJoint;
class Rigidbody;
class SceneObject;
class Transform;

// Bullet's allocator routed through a recycling pool (see bullet_allocator.cpp); installed once, before the
// first Bullet object.
void InstallBulletAllocator();

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

enum class BodyRole : std::uint8_t { Static, Kinematic, Dynamic };

// One collider in the world. Every collider is a Bullet rigid body: static ones have no mass.
struct PhysicsBody {
    Collider* collider = nullptr;  // valid while the body is in the world
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // attached body (own object or the nearest above), null: static
    BodyRole role = BodyRole::Static;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> rigid;
    ShapePose pose;           // world, as of the last placement
    Vector3 boundsMin{0.0f};  // of `pose`, world
    Vector3 boundsMax{0.0f};
    Vector3 scale{1.0f};              // lossy scale the shape was built with
    Vector3 scaledCenter{0.0f};       // the collider's centre times that scale (object space, unrotated)
    Matrix4 seenWorld{0.0f};          // the transform's matrix at the last placement or write-back
    Vector3 objectPosition{0.0f};     // world, of the object then
    int objectId = 0;                 // the object's instance id
    std::uint32_t seenChanges = ~0u;  // the transform's change count then (Transform::ChangeCount)
    std::uint32_t serial = 0;  // new each time the collider enters the world: trigger pairs are keyed on it
    int layer = 0;
    bool trigger = false;
    bool contacts = true;  // false: the attached Rigidbody has collision detection off
    bool inBullet = false;
    // Moving bodies (kinematic or dynamic, in Bullet): Bullet's per-step passes visit only these.
    std::size_t moverSlot = kNoSlot;  // in Impl::movers
    std::uint64_t placedStep = 0;     // the step before which it was last placed from its transform
    Quaternion previousRotation{1.0f, 0.0f, 0.0f, 0.0f};  // kinematic: at the last velocity update
    bool kinematicMoving = false;                         // kinematic: had a velocity after the last step
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    int indexLayer = -1;    // list of the query index holding it (its layer when it entered the list)
    std::size_t slot = 0;   // position in that list (or in its wide list)
    bool wide = false;      // in the layer's list of wide bodies
    std::size_t index = 0;  // in Impl::bodies
};

// Bullet's world, with the per-step passes that visit every collision object (bounds, kinematic velocities)
// visiting only the bodies that can have moved: a level's static colliders outnumber its moving bodies.
class LevelDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    LevelDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                       btConstraintSolver* solver, btCollisionConfiguration* configuration,
                       PhysicsWorld::Impl& owner)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), impl(owner) {}
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;

private:
    PhysicsWorld::Impl& impl;
};

class PhysicsWorld::Impl {
public:
    explicit Impl(PhysicsWorld& owner);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Colliders.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider, bool teardown);
    void ColliderChanged(Collider& collider);

    // Rigidbodies.
    void RigidbodyEnabled(Rigidbody& rigidbody);
    void RigidbodyDisabled(Rigidbody& rigidbody, bool teardown);
    void RigidbodySettingsChanged(Rigidbody& rigidbody);
    void RigidbodyRoleChanged(Rigidbody& rigidbody);

    // Joints.
    void AddJoint(ConeTwistJoint& joint);
    void RemoveJoint(ConeTwistJoint& joint);
    void JointChanged(ConeTwistJoint& joint);
    bool JointBuilt(const ConeTwistJoint& joint) const;

    // Settings.
    void SetGravity(const Vector3& value) { world.setGravity(ToBt(value)); }
    Vector3 Gravity() const { return FromBt(world.getGravity()); }
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Queries (query_index.h); the index follows the bodies as the world places them.
    QueryIndex& Queries() { return queries; }

    // The step.
    void FixedStep(float seconds);
    void SyncTransforms(bool forQueries);

    // Bullet's per-step passes over the moving bodies (LevelDynamicsWorld).
    void UpdateMovingBounds();
    void SaveKinematicStates(float seconds);

    int BodyCount() const { return static_cast<int>(bodies.size()); }
    int TriggerOverlapCount() const { return static_cast<int>(previousKeys.size()); }
    bool PairAllowed(const PhysicsBody& a, const PhysicsBody& b) const;

private:
    struct PairFilter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    // Keeps the broadphase's pairs that have a trigger on one side as the broadphase makes and drops them,
    // so that the step's trigger pass reads those alone instead of every pair of the level.
    struct TriggerPairTracker final : btOverlappingPairCallback {
        Impl* impl = nullptr;
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
        void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) override;
    };
    struct BroadphaseTriggerPair {
        const btBroadphaseProxy* a;
        const btBroadphaseProxy* b;
    };
    struct TriggerPair {
        std::uint64_t key;
        PhysicsBody* low;
        PhysicsBody* high;
    };
    struct Entry {
        Ref<Collider> low;
        Ref<Collider> high;
    };
    struct JointRecord {
        ConeTwistJoint* joint = nullptr;
        PhysicsBody* a = nullptr;
        PhysicsBody* b = nullptr;
        std::unique_ptr<btConeTwistConstraint> constraint;
        bool dirty = true;
    };

    PhysicsBody* NewBody();
    void FreeBody(PhysicsBody* body);
    void BuildShape(PhysicsBody& body);
    void PlaceFromTransform(PhysicsBody& body);
    void PushPlacement(PhysicsBody& body, bool forQueries);
    void Resolve(PhysicsBody& body, const Rigidbody* excluded = nullptr);
    void ApplyRole(PhysicsBody& body);
    void ApplySettings(PhysicsBody& body);
    void AddToBullet(PhysicsBody& body);
    void RemoveFromBullet(PhysicsBody& body);
    void Refilter(PhysicsBody& body);
    void DropJointsOf(const PhysicsBody& body);
    void UpdateJoints();
    void BuildJoint(JointRecord& record);
    void WriteBack();
    void FindTriggerEntries();
    void DeliverEntries();
    void Notify(Collider* self, const Ref<Collider>& other);
    void NotifyObject(SceneObject* object, Collider* self, const Ref<Collider>& other);
    void ReassignOnObject(Rigidbody& rigidbody);

    struct AllocatorInstaller {
        AllocatorInstaller() { InstallBulletAllocator(); }
    };
    AllocatorInstaller allocatorInstaller;  // first member: before any Bullet object exists
    PhysicsWorld& owner;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    CapsuleBoxContacts::CreateFunc capsuleBox;  // see capsule_box_contacts.h
    CapsuleBoxContacts::CreateFunc boxCapsule;
    // Sweep and prune over the level's bounds (see the constructor in physics_world.cpp).
    struct SweepBroadphase : btAxisSweep3 {
        SweepBroadphase();
    };
    SweepBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LevelDynamicsWorld world;
    PairFilter filter;
    TriggerPairTracker tracker;
    std::vector<BroadphaseTriggerPair> triggerPairs;  // the broadphase's pairs with a trigger, unordered

    std::vector<PhysicsBody*> bodies;  // in the world, in the order they entered (swap-removed)
    std::vector<PhysicsBody*> movers;  // kinematic and dynamic bodies in Bullet (swap-removed)
    std::uint64_t nextStep = 1;        // the number of the next fixed step
    std::vector<std::unique_ptr<PhysicsBody>> storage;
    std::vector<PhysicsBody*> spare;
    std::vector<JointRecord> joints;
    std::uint32_t ignoreMatrix[32] = {};  // bit b of row a: layers a and b ignore each other
    QueryIndex queries;                   // what ray casts and overlap queries scan (query_index.h)
    bool filterDirty = false;
    bool jointsDirty = true;             // see UpdateJoints
    std::uint64_t seenLayerChanges = 0;  // the engine's layer change count at the last sync
    bool fullLogged = false;
    std::uint32_t nextSerial = 0;

    // Scratch, kept to avoid allocating every step.
    std::vector<TriggerPair> currentPairs;
    std::vector<std::uint64_t> previousKeys;
    std::vector<Entry> entries;
    std::vector<Entry> delivering;
    std::vector<std::pair<int, PhysicsBody*>> writes;
    std::vector<Ref<Behaviour>> listeners;
    std::vector<Collider*> colliderScratch;
};

}  // namespace Platform
