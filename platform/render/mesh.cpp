/*
 * Computes mesh bounds and keeps the process-wide, mutex-guarded table that gives registered
 * meshes their ids.
 */
#include "platform/render/mesh.h"

#include <mutex>

namespace Platform {

namespace {

struct MeshTable {
    std::mutex mutex;
    std::vector<std::unique_ptr<Mesh>> meshes;
};

MeshTable& Table() {
    static MeshTable table;
    return table;
}

}  // namespace

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it.
    bounds = {vertices[0].position, vertices[0].position};
    for (const MeshVertex& v : vertices) bounds.Encapsulate(v.position);
}

const Mesh* Mesh::Register(std::unique_ptr<Mesh> mesh) {
    MeshTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Ids are the index plus one, so the first mesh gets 1 and 0 stays free for unregistered
    // meshes. The table holds owning pointers, so returned addresses survive its growth.
    mesh->id = static_cast<std::uint32_t>(table.meshes.size() + 1);
    table.meshes.push_back(std::move(mesh));
    return table.meshes.back().get();
}

const Mesh* Mesh::Find(std::uint32_t meshId) {
    MeshTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (meshId == 0 || meshId > table.meshes.size()) return nullptr;
    return table.meshes[meshId - 1].get();
}

std::uint32_t Mesh::Count() {
    MeshTable& table = Table();
    std::lock_guard lock(table.mutex);
    return static_cast<std::uint32_t>(table.meshes.size());
}

}  // namespace Platform
