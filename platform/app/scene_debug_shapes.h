#pragma once
// The debug shapes of a scene, drawn under the overlay's "shapes" switch: every collider as placed at the
// last physics step (solid green, triggers yellow), every range sensor's sphere (cyan) and the navmesh's
// triangles (blue, lifted a little off the ground). It reads the physics, sensor and navigation rooms through
// their public headers only and is asked for lines only on frames that show them.

#include <vector>

#include "platform/render/debug_draw.h"
#include "platform/scene/engine.h"

namespace Platform {

class Collider;
class RangeSensor;

class SceneDebugShapes final : public DebugShapeSource {
public:
    explicit SceneDebugShapes(Engine& engine);
    ~SceneDebugShapes() override;
    SceneDebugShapes(const SceneDebugShapes&) = delete;
    SceneDebugShapes& operator=(const SceneDebugShapes&) = delete;

    void DrawDebugShapes(DebugDraw& draw) override;

private:
    Engine& engine;
    std::vector<Collider*> colliders;
    std::vector<RangeSensor*> sensors;
    std::vector<Vector3> triangles;
};

}  // namespace Platform
