#pragma once
// The physics of one engine, on Bullet (kept behind this header: no Bullet type reaches game code). Made on
// first use by `engine.Service<PhysicsWorld>()`; game code usually goes through the `Physics` facade.
//
// Each frame at FrameStage::Physics it runs whole fixed steps of Time::FixedDeltaTime() from the scaled frame
// time (at most MaxStepsPerFrame(); a longer backlog is dropped, so a stall slows the world instead of
// spiralling). Each fixed step:
//   1. colliders whose transforms moved are placed again (static and kinematic bodies follow; a dynamic body
//      is teleported); changed layers and scales are applied; waiting joints are built;
//   2. Bullet steps (contacts only for pairs with a dynamic solid body);
//   3. dynamic bodies write their poses to their transforms, parents before children;
//   4. trigger pairs are tested exactly and the pairs that started overlapping are collected, then delivered:
//      Behaviour::OnTriggerEnter(other) on the enabled behaviours of both objects (and of an attached
//      Rigidbody's object when it is another), lower body first.
//
// The trigger rule: a pair enters when a trigger and another collider start overlapping, at least one of them
// with a Rigidbody, on layers that collide, neither with collision detection off. One entry per pair per
// overlap: staying inside never repeats it; leaving and coming back (or being disabled and enabled again)
// makes a new one. A pair never enters twice in one step, and a collider disabled or destroyed before the
// delivery is skipped.
//
// Queries (ray casts, overlaps, sensors) see colliders as placed at the last step, plus those enabled since;
// colliders leave them the moment they are disabled. Layer changes (SceneObject::SetLayer) reach contacts,
// triggers and queries at the next step. Ray casts and overlap queries run on a per-layer index of bounds
// sorted along x (query_index.h), because sensors ask for one or two layers each frame; ray casts
// then test the bodies they meet exactly with Bullet.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/ray.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/shape_overlap.h"
#include "platform/physics/sphere_hit.h"
#include "platform/scene/engine.h"

namespace Platform {

class Collider;
class ConeTwistJoint;
class Rigidbody;

enum class QueryTriggers : std::uint8_t {
    UseGlobal,  // PhysicsWorld::QueriesHitTriggers()
    Ignore,
    Collide,
};

class PhysicsWorld final : public EngineService, public FrameSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void Step(FrameStage stage) override;

    // Settings
    // --------------------------------------------------------------------------------------------------
    Vector3 Gravity() const;  // world units per second squared
    void SetGravity(const Vector3& value);
    // The layer matrix: colliders on two ignored layers neither touch nor enter each other's triggers.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Whether ray casts and overlap queries see triggers unless told otherwise (default true).
    bool QueriesHitTriggers() const { return queriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { queriesHitTriggers = value; }
    int MaxStepsPerFrame() const { return maxStepsPerFrame; }
    void SetMaxStepsPerFrame(int steps);

    // Queries
    // ---------------------------------------------------------------------------------------------------
    // Closest hit along the ray within `maxDistance` (capped at MaxRayDistance) on a layer of `layerMask`.
    bool Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& out,
                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Colliders overlapping `shape` on a layer of `layerMask`, appended to `out` (each once).
    void Overlap(const ShapePose& shape, std::uint32_t layerMask, QueryTriggers triggers,
                 std::vector<Collider*>& out);
    // The same, as hits (core distances 0 unless `shape` is a sphere), with each object's position and id.
    void OverlapHits(const ShapePose& shape, std::uint32_t layerMask, QueryTriggers triggers,
                     std::vector<SphereHit>& out);
    // Colliders overlapping the sphere, appended to `out` (each once) with their distances to its centre, so
    // that smaller spheres around the same centre can be answered from the same hits (SphereHit::Within).
    void OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask, QueryTriggers triggers,
                       std::vector<SphereHit>& out);
    // Changes whenever what queries see may have changed: every step, every collider entering, leaving or
    // reshaped. Sensors cache their lists on it.
    std::uint64_t QueryEpoch() const { return queryEpoch; }
    // Places moved colliders now instead of at the next step (for queries right after teleporting things).
    void SyncTransforms();

    static constexpr float MaxRayDistance = 100000.0f;  // world units
    // The broadphase's reach: bodies farther out still work but slowly; colliders beyond the count take no
    // part in contacts or triggers (one error line), though queries and sensors still see them.
    static constexpr float WorldExtent = 1000.0f;  // world units from the origin along each axis
    static constexpr int MaxColliders = 16383;

    // Statistics
    // ------------------------------------------------------------------------------------------------
    std::int64_t StepCount() const { return stepCount; }
    int BodyCount() const;
    int TriggerOverlapCount() const;  // trigger pairs overlapping after the last step

    class Impl;  // physics_internal.h

private:
    // Engine side: the physics components report their changes here; game code has no business calling it.
    friend class Collider;
    friend class Rigidbody;
    friend class ConeTwistJoint;
    Impl& Internal() { return *impl; }

    Engine& engine;
    std::unique_ptr<Impl> impl;
    double accumulator = 0.0;  // scaled seconds not yet stepped
    std::int64_t stepCount = 0;
    std::uint64_t queryEpoch = 1;
    int maxStepsPerFrame = 4;
    bool queriesHitTriggers = true;
    bool HitsTriggers(QueryTriggers triggers) const {
        return triggers == QueryTriggers::UseGlobal ? queriesHitTriggers : triggers == QueryTriggers::Collide;
    }
    friend class Impl;
};

}  // namespace Platform
