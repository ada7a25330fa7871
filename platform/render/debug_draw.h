#pragma once
// Debug lines in the world: the physics, sensor and navmesh rooms draw their shapes through this, and the
// windowed runner shows them under the debug overlay (F1, "Shapes").
//
// A room that has shapes to show implements DebugShapeSource and registers it once:
//     engine.Service<DebugDraw>().AddSource(this);   // and RemoveSource(this) before it goes away
// Sources are asked for their lines only on frames that show them, so they cost nothing otherwise. Code can
// also add one-frame lines directly (Line, Box, ...); the list empties at the start of every frame (the input
// step), drawn or not, so headless runs never pile lines up.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/engine.h"

namespace Platform {

class DebugDraw;

class DebugShapeSource {
public:
    virtual ~DebugShapeSource() = default;
    virtual void DrawDebugShapes(DebugDraw& draw) = 0;
};

struct DebugLine {
    Vector3 from{0.0f};
    Vector3 to{0.0f};
    Color color;
};

class DebugDraw final : public EngineService, public FrameSystem {
public:
    explicit DebugDraw(Engine& engine);
    ~DebugDraw() override;
    void Step(FrameStage stage) override;

    // Shapes, as lines.
    void Line(const Vector3& from, const Vector3& to, const Color& color);
    void Box(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
             const Color& color);
    void Sphere(const Vector3& center, float radius, const Color& color);  // three great circles
    void Circle(const Vector3& center, const Vector3& normal, float radius, const Color& color);
    // Capsule along `up` (unit): `height` end to end, hemispheres included.
    void Capsule(const Vector3& center, const Vector3& up, float radius, float height, const Color& color);

    // Sources.
    void AddSource(DebugShapeSource* source);
    void RemoveSource(DebugShapeSource* source);

    // Renderer side: gather this frame's lines from every source and read them.
    void Collect();
    std::span<const DebugLine> Lines() const { return lines; }
    void Clear() { lines.clear(); }

private:
    Engine& engine;
    std::vector<DebugLine> lines;
    std::vector<DebugShapeSource*> sources;
};

}  // namespace Platform
