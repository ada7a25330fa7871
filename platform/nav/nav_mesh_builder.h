#pragma once
// The static geometry a navmesh is built from, in world space: boxes and triangle meshes, each walkable or
// only blocking. A level's geometry is gathered from its scene objects: the NavMeshSource components under
// the level's root, then every registered gatherer (another room that knows static shapes, such as the
// physics world's static colliders, adds them through AddGatherer).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/math.h"

namespace Platform {

class NavMeshBuilder;
class SceneObject;

// Adds the static geometry a room knows about under `root` (active objects only).
using NavGeometryGatherer = void (*)(const SceneObject& root, NavMeshBuilder& builder);

class NavMeshBuilder {
public:
    // Geometry
    // -------------------------------------------------------------------------------------------------------
    // A box of `size` centred at `center` in the space of `localToWorld` (an object's matrix).
    void AddBox(const Matrix4& localToWorld, const Vector3& center, const Vector3& size,
                bool walkable = true);
    // Triangles (three indices each) of vertices in the space of `localToWorld`. Bad indices are refused with
    // one error line.
    void AddTriangles(std::span<const Vector3> vertices, std::span<const int> indices,
                      const Matrix4& localToWorld = Matrix4(1.0f), bool walkable = true);
    // NavMeshSource components under `root` (active ones), then every registered gatherer.
    void Gather(const SceneObject& root);
    void Clear();

    // What was added, world space.
    const std::vector<Vector3>& Vertices() const { return vertices; }
    const std::vector<int>& Indices() const { return indices; }
    const std::vector<std::uint8_t>& Walkable() const { return walkable; }  // per triangle, 1 or 0
    std::size_t TriangleCount() const { return walkable.size(); }
    bool Empty() const { return walkable.empty(); }
    Vector3 BoundsMin() const { return boundsMin; }
    Vector3 BoundsMax() const { return boundsMax; }

    // Gatherers, for every builder of the run (registered once, by a room's RegisterXxxComponents).
    static void AddGatherer(NavGeometryGatherer gatherer);
    static void RemoveGatherer(NavGeometryGatherer gatherer);

private:
    void Grow(const Vector3& point);

    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<std::uint8_t> walkable;
    Vector3 boundsMin{0.0f};
    Vector3 boundsMax{0.0f};
};

}  // namespace Platform
