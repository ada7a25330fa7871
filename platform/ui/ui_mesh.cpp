/*
 * Collects the vertices and triangle indices of one UI graphic, with colours packed to a byte per
 * channel on the way in. AddVertex returns the index that AddTriangle expects, and AddQuad builds
 * on both.
 */
#include "platform/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
std::uint8_t Channel(float value) {
    // Clamping first keeps the cast in range; 0.5 gives 127.5, which lround takes to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

UiColor32 UiColor32::From(const Color& color) {
    return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

std::uint32_t UiMesh::AddVertex(const Vector2& position, const Color& color, const Vector2& uv) {
    return AddVertex(position, UiColor32::From(color), uv);
}

std::uint32_t UiMesh::AddVertex(const Vector2& position, UiColor32 color, const Vector2& uv) {
    vertices.push_back({position, uv, color});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void UiMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void UiMesh::AddQuad(const Vector2& min, const Vector2& max, UiColor32 color, const Vector2& uvMin,
                     const Vector2& uvMax) {
    // Texture v runs downwards while y runs upwards, so the lower-left vertex takes uvMax.y. The
    // corners go clockwise from there.
    const std::uint32_t first = AddVertex(min, color, {uvMin.x, uvMax.y});
    AddVertex({min.x, max.y}, color, uvMin);
    AddVertex(max, color, {uvMax.x, uvMin.y});
    AddVertex({max.x, min.y}, color, uvMax);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

}  // namespace Platform
