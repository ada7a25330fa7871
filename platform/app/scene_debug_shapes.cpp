/*
 * Turns colliders, range sensors and navmesh triangles into debug lines. The object registers
 * itself with the DebugDraw service for its own lifetime and is then called back through
 * DrawDebugShapes, which queries the engine afresh each time. The vectors it fills are members, so
 * their capacity carries over between calls.
 */
#include "platform/app/scene_debug_shapes.h"

#include "platform/nav/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/physics/shape_overlap.h"
#include "platform/sensors/range_sensor.h"

namespace Platform {

namespace {
const Color kSolid{0.3f, 1.0f, 0.4f, 1.0f};
const Color kTrigger{1.0f, 0.9f, 0.2f, 1.0f};
const Color kSensor{0.3f, 0.9f, 1.0f, 0.8f};
const Color kNavMesh{0.3f, 0.5f, 1.0f, 0.6f};
constexpr float kNavLift = 0.03f;  // world units above the walkable surface
}  // namespace

SceneDebugShapes::SceneDebugShapes(Engine& owner) : engine(owner) {
    engine.Service<DebugDraw>().AddSource(this);
}

SceneDebugShapes::~SceneDebugShapes() {
    // FindService can answer null, so a DebugDraw that is not there is simply skipped.
    if (DebugDraw* draw = engine.FindService<DebugDraw>()) draw->RemoveSource(this);
}

void SceneDebugShapes::DrawDebugShapes(DebugDraw& draw) {
    colliders.clear();
    engine.FindObjectsOfType(colliders);
    for (const Collider* c : colliders) {
        ShapePose pose;
        if (!c->IsActiveAndEnabled() || !c->WorldShape(pose)) continue;
        const Color& color = c->IsTrigger() ? kTrigger : kSolid;
        switch (pose.kind) {
            case ShapeKind::Box:
                draw.Box(pose.center, pose.halfExtents, pose.rotation, color);
                break;
            case ShapeKind::Sphere:
                draw.Sphere(pose.center, pose.radius, color);
                break;
            case ShapeKind::Capsule: {
                Vector3 axis{0.0f};
                axis[pose.axis] = 1.0f;
                // The length passed is tip to tip, caps included: a half segment of 0.5 with a
                // radius of 0.25 gives 2 × 0.75 = 1.5.
                draw.Capsule(pose.center, pose.rotation * axis, pose.radius,
                             2.0f * (pose.halfSegment + pose.radius), color);
                break;
            }
        }
    }
    sensors.clear();
    engine.FindObjectsOfType(sensors);
    for (const RangeSensor* s : sensors)
        if (s->IsActiveAndEnabled() && s->Range() > 0.0f)
            draw.Sphere(s->GetTransform()->Position(), s->Range(), kSensor);

    if (const NavMesh* nav = engine.FindService<NavMesh>()) {
        triangles.clear();
        nav->CollectTriangles(triangles);
        const Vector3 lift{0.0f, kNavLift, 0.0f};
        // The bound i + 2 drops an incomplete last triple, and (e + 1) % 3 closes each outline
        // with the edges 0-1, 1-2 and 2-0.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
            for (int e = 0; e < 3; ++e)
                draw.Line(triangles[i + e] + lift, triangles[i + (e + 1) % 3] + lift, kNavMesh);
    }
}

}  // namespace Platform
