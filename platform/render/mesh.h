#pragma once
// Triangle meshes on the CPU: positions, normals and texture coordinates, 16-bit indices, counter-clockwise
// front faces seen from outside. Meshes are immutable once registered; the GL back end uploads each one once,
// by its id.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/bounds.h"

namespace Platform {

struct MeshVertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};  // unit length
    Vector2 uv{0.0f};
};

class Mesh {
public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // three per triangle
    Bounds bounds;

    std::uint32_t Id() const { return id; }  // 1 and up once registered
    std::size_t TriangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();

    // Registers a finished mesh and gives it its id. Registered meshes live for the whole run.
    static const Mesh* Register(std::unique_ptr<Mesh> mesh);
    static const Mesh* Find(std::uint32_t id);  // null for unknown ids
    static std::uint32_t Count();               // registered meshes; ids run 1..Count()

private:
    std::uint32_t id = 0;
};

}  // namespace Platform
