#pragma once
// A graphic's mesh: vertices in its local units (around its pivot) with texture coordinates and colours, and
// triangles. Graphics fill it in PopulateMesh; the canvas maps it to screen pixels in the draw list.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace Platform {

struct UiColor32 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    static UiColor32 From(const Color& color);  // clamped to 0..1, rounded
    bool operator==(const UiColor32&) const = default;
};

struct UiVertex {
    Vector2 position;  // local units in a mesh, screen pixels in a draw list
    Vector2 uv;
    UiColor32 color;
};

class UiMesh {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    std::uint32_t AddVertex(const Vector2& position, const Color& color, const Vector2& uv = Vector2(0.0f));
    std::uint32_t AddVertex(const Vector2& position, UiColor32 color, const Vector2& uv);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // An axis-aligned quad; uvMin maps to its top-left corner, uvMax to its bottom-right.
    void AddQuad(const Vector2& min, const Vector2& max, UiColor32 color, const Vector2& uvMin,
                 const Vector2& uvMax);

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    std::size_t VertexCount() const { return vertices.size(); }
    bool Empty() const { return indices.empty(); }

private:
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, three per face, into `vertices`
};

}  // namespace Platform
