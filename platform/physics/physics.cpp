/*
 * Static front to the current engine's PhysicsWorld. Each call looks the world up afresh through
 * CurrentWorld and keeps nothing between calls, so it follows whichever engine is current. With no
 * engine the setters do nothing and the rest return false, 0 or a zero vector. The ray cast
 * overloads all end in the one taking a Ray, a distance and a layer mask.
 */
#include "platform/physics/physics.h"

#include <string>

#include "platform/log/log.h"

namespace Platform {

namespace {
// `operation` only names the caller in the log: "Raycast" gives "Physics.Raycast: no engine is
// running". Callers must test the result for null.
PhysicsWorld* CurrentWorld(const char* operation) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error(std::string("Physics.") + operation + ": no engine is running");
        return nullptr;
    }
    return &engine->Service<PhysicsWorld>();
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& out, QueryTriggers triggers) {
    // A zero vector gives the ray no heading, so it is refused before a Ray is made, with `out`
    // untouched. The test is on the squared length, which underflows to zero for components around
    // 1e-30, so directions that small are refused as well.
    if (glm::dot(direction, direction) == 0.0f) {
        Log::Error("Physics.Raycast: the direction is zero");
        return false;
    }
    return Raycast(Ray(origin, direction), maxDistance, layerMask, out, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask, RaycastHit& out,
                      QueryTriggers triggers) {
    PhysicsWorld* world = CurrentWorld("Raycast");
    return world != nullptr && world->Raycast(ray, maxDistance, layerMask, out, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& out) {
    return Raycast(ray, Infinity, DefaultRaycastLayers, out);
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                           std::vector<Collider*>& out, QueryTriggers triggers) {
    // Cleared before the world is looked up, so a vector reused from an earlier query holds no old
    // colliders even when there is no engine, and the size returned counts this query alone.
    out.clear();
    PhysicsWorld* world = CurrentWorld("OverlapSphere");
    if (world == nullptr) return 0;
    world->Overlap(ShapePose::Sphere(center, radius), layerMask, triggers, out);
    return static_cast<int>(out.size());
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* world = CurrentWorld("IgnoreLayerCollision"))
        world->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* world = CurrentWorld("GetIgnoreLayerCollision");
    // False can mean that the layers do collide or that no engine is running; only the log tells
    // the two apart.
    return world != nullptr && world->GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 Physics::Gravity() {
    PhysicsWorld* world = CurrentWorld("Gravity");
    return world != nullptr ? world->Gravity() : Vector3(0.0f);
}

void Physics::SetGravity(const Vector3& value) {
    if (PhysicsWorld* world = CurrentWorld("SetGravity")) world->SetGravity(value);
}

bool Physics::QueriesHitTriggers() {
    PhysicsWorld* world = CurrentWorld("QueriesHitTriggers");
    return world != nullptr && world->QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsWorld* world = CurrentWorld("SetQueriesHitTriggers")) world->SetQueriesHitTriggers(value);
}

}  // namespace Platform
