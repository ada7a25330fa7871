#pragma once
// Physics queries and settings for game code, on the current engine's PhysicsWorld (made on first use).
//
//   RaycastHit hit;
//   if (Physics::Raycast(ScreenPointToRay(finger, view, projection, viewport), hit)) PlaceDot(hit.point);
//   Physics::IgnoreLayerCollision(Layers::IgnoreRaycast, Layers::IgnoreRaycast);
//
// Without a current engine every call logs one error and returns false / nothing.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/physics/physics_world.h"

namespace Platform {

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xffffffffu;
    // Every layer but layer 2, "Ignore Raycast".
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Ray casts: the closest hit within `maxDistance` on a layer of `layerMask`.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        std::uint32_t layerMask, RaycastHit& out,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& out,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Unlimited length, every layer but "Ignore Raycast".
    static bool Raycast(const Ray& ray, RaycastHit& out);

    // Colliders overlapping the sphere; `out` is cleared first. Returns how many.
    static int OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                             std::vector<Collider*>& out, QueryTriggers triggers = QueryTriggers::UseGlobal);

    // The layer matrix (see PhysicsWorld).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vector3 Gravity();
    static void SetGravity(const Vector3& value);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
};

}  // namespace Platform
