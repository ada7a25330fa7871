/*
 * Collects static geometry as one world-space triangle list with a walkable flag per triangle and
 * bounds that grow with each vertex. Gather fills it from NavMeshSource boxes and then from
 * registered functions, which are shared by all builders in the process. Indices must stay at
 * three per walkable entry.
 */
#include "platform/nav/nav_mesh_builder.h"

#include <algorithm>
#include <string>

#include "platform/log/log.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/scene/scene_object.h"

namespace Platform {

namespace {

// Created on first use, so gatherers can be registered during static initialisation in any order.
std::vector<NavGeometryGatherer>& Gatherers() {
    static std::vector<NavGeometryGatherer> list;
    return list;
}

}  // namespace

// Call it after pushing p: a size of 1 then means the first vertex, where the bounds start,
// instead of stretching from the origin.
void NavMeshBuilder::Grow(const Vector3& p) {
    if (vertices.size() == 1) {
        boundsMin = boundsMax = p;
    } else {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

void NavMeshBuilder::AddBox(const Matrix4& localToWorld, const Vector3& center, const Vector3& size,
                            bool isWalkable) {
    const int base = static_cast<int>(vertices.size());
    const Vector3 h = size * 0.5f;
    // Bit 0 of i picks the x side, bit 1 y, bit 2 z; the faces below rely on this numbering, so 1
    // 5 7 3 is the +x side.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local =
            center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        vertices.push_back(Vector3(localToWorld * Vector4(local, 1.0f)));
        Grow(vertices.back());
    }
    // Two triangles per face; triangles count from both sides, so winding is free.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(base + k);
        walkable.push_back(isWalkable ? 1 : 0);
        walkable.push_back(isWalkable ? 1 : 0);
    }
}

void NavMeshBuilder::AddTriangles(std::span<const Vector3> points, std::span<const int> triangleIndices,
                                  const Matrix4& localToWorld, bool isWalkable) {
    if (triangleIndices.size() % 3 != 0) {
        Log::Error("NavMeshBuilder: triangle indices must come in threes, got " +
                   std::to_string(triangleIndices.size()));
        return;
    }
    // Every index is checked before anything is added, so bad input leaves the builder unchanged.
    for (int i : triangleIndices) {
        if (i < 0 || static_cast<std::size_t>(i) >= points.size()) {
            Log::Error("NavMeshBuilder: triangle index " + std::to_string(i) + " is outside the " +
                       std::to_string(points.size()) + " vertices");
            return;
        }
    }
    // Shifts the caller's indices past earlier vertices: with 24 present, index 2 becomes 26.
    const int base = static_cast<int>(vertices.size());
    for (const Vector3& p : points) {
        vertices.push_back(Vector3(localToWorld * Vector4(p, 1.0f)));
        Grow(vertices.back());
    }
    for (int i : triangleIndices) indices.push_back(base + i);
    walkable.insert(walkable.end(), triangleIndices.size() / 3, isWalkable ? 1 : 0);
}

// Adds to what the builder already holds; call Clear first to start afresh.
void NavMeshBuilder::Gather(const SceneObject& root) {
    std::vector<NavMeshSource*> sources;
    root.GetComponentsInChildren(sources);
    for (const NavMeshSource* s : sources)
        AddBox(s->GetTransform()->LocalToWorldMatrix(), s->center, s->size, s->walkable);
    for (NavGeometryGatherer gatherer : Gatherers()) gatherer(root, *this);
}

void NavMeshBuilder::Clear() {
    vertices.clear();
    indices.clear();
    walkable.clear();
    boundsMin = boundsMax = Vector3(0.0f);
}

void NavMeshBuilder::AddGatherer(NavGeometryGatherer gatherer) {
    auto& list = Gatherers();
    // A gatherer listed twice would add its geometry twice.
    if (gatherer != nullptr && std::find(list.begin(), list.end(), gatherer) == list.end())
        list.push_back(gatherer);
}

void NavMeshBuilder::RemoveGatherer(NavGeometryGatherer gatherer) {
    auto& list = Gatherers();
    list.erase(std::remove(list.begin(), list.end(), gatherer), list.end());
}

}  // namespace Platform
