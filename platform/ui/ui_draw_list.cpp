/*
 * Gathers a frame's UI into one vertex list, one index list and batches to be drawn in order.
 * Begin empties the lists; the Add methods then append geometry behind what is already there and
 * pass the new index range to Batch. Bind supplies the name table and atlas that texture ids refer
 * to; both are kept as plain pointers, so they must outlive their use here.
 */
#include "platform/ui/ui_draw_list.h"

#include <cmath>

namespace Platform {

namespace {
// Has static lifetime, so TextureName can return a reference even when no table is bound or the id
// is past its end.
const std::string kNoName;

std::uint8_t Multiply(std::uint8_t channel, float factor) {
    const float v = static_cast<float>(channel) * factor;
    // Clamped before the cast, since a factor above 1 can leave the byte range: 200 times 1.5 is
    // 300 and becomes 255. In between it rounds to nearest, so 127.5 becomes 128.
    return static_cast<std::uint8_t>(v >= 255.0f ? 255 : v <= 0.0f ? 0 : std::lround(v));
}
}  // namespace

const std::string& UiDrawList::TextureName(UiTextureId id) const {
    if (textureNames == nullptr || id >= textureNames->size()) return kNoName;
    return (*textureNames)[id];
}

void UiDrawList::Bind(const std::vector<std::string>* names, const GlyphAtlas* glyphAtlas) {
    textureNames = names;
    atlas = glyphAtlas;
}

// Must run before a frame's first Add call, or the new geometry is appended to the previous
// frame's.
void UiDrawList::Begin(const Vector2& screenPixels) {
    vertices.clear();
    indices.clear();
    batches.clear();
    screenSize = screenPixels;
}

void UiDrawList::Batch(UiTextureId texture, std::uint32_t firstIndex, std::uint32_t count) {
    // Draw order is kept: only neighbours that share a texture merge.
    if (!batches.empty() && batches.back().texture == texture &&
        batches.back().firstIndex + batches.back().indexCount == firstIndex) {
        // The range must also continue the last batch without a gap, because a batch is a single
        // run: one covering indices 0 to 5 takes in a range that starts at 6.
        batches.back().indexCount += count;
    } else {
        batches.push_back({texture, firstIndex, count});
    }
}

void UiDrawList::AddMesh(const UiMesh& mesh, UiTextureId texture, const Matrix4& m, const Color& tint) {
    if (mesh.Empty()) return;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const auto first = static_cast<std::uint32_t>(indices.size());
    // A tint equal to the default Color copies the vertex colours as they are; AddMeshInColor
    // passes it to get the mesh's own alpha.
    const bool plain = tint == Color{};
    const std::vector<UiVertex>& source = mesh.Vertices();
    vertices.resize(base + source.size());  // within capacity after the first frames
    UiVertex* out = vertices.data() + base;
    // Mesh points have no z, so the x and y columns and the translation are all that is needed.
    const float ax = m[0][0], ay = m[0][1], bx = m[1][0], by = m[1][1], tx = m[3][0], ty = m[3][1];
    for (const UiVertex& v : source) {
        out->position = {ax * v.position.x + bx * v.position.y + tx,
                         ay * v.position.x + by * v.position.y + ty};
        out->uv = v.uv;
        out->color = plain ? v.color
                           : UiColor32{Multiply(v.color.r, tint.r), Multiply(v.color.g, tint.g),
                                       Multiply(v.color.b, tint.b), Multiply(v.color.a, tint.a)};
        ++out;
    }
    const std::vector<std::uint32_t>& sourceIndices = mesh.Indices();
    indices.resize(first + sourceIndices.size());
    std::uint32_t* index = indices.data() + first;
    // Mesh indices count from the mesh's own first vertex; with 8 vertices already stored, index 2
    // becomes 10.
    for (std::uint32_t i : sourceIndices) *index++ = base + i;
    Batch(texture, first, static_cast<std::uint32_t>(mesh.Indices().size()));
}

void UiDrawList::AddMeshInColor(const UiMesh& mesh, UiTextureId texture, const Matrix4& m,
                                const Color& color) {
    if (mesh.Empty()) return;
    // Taken before AddMesh grows the list, so that only this mesh's vertices are recoloured below.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    AddMesh(mesh, texture, m, Color{});
    const UiColor32 flat = UiColor32::From(color);
    for (std::size_t i = base; i < vertices.size(); ++i) {
        // Saved before the flat colour overwrites it. A vertex alpha of 128 under a colour alpha
        // of 128 gives 64.
        const std::uint8_t a = vertices[i].color.a;
        vertices[i].color = flat;
        vertices[i].color.a = Multiply(flat.a, static_cast<float>(a) / 255.0f);
    }
}

void UiDrawList::AddQuad(const Vector2 corners[4], const UiTextureRef& texture, UiColor32 color) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const auto first = static_cast<std::uint32_t>(indices.size());
    // Lower-left, upper-left, upper-right, lower-right; uvMin is the texture's top-left.
    vertices.push_back({corners[0], {texture.uvMin.x, texture.uvMax.y}, color});
    vertices.push_back({corners[1], texture.uvMin, color});
    vertices.push_back({corners[2], {texture.uvMax.x, texture.uvMin.y}, color});
    vertices.push_back({corners[3], texture.uvMax, color});
    // Two triangles share the diagonal from lower-left to upper-right, so four vertices are
    // enough.
    const std::uint32_t quad[6] = {base, base + 1, base + 2, base + 2, base + 3, base};
    indices.insert(indices.end(), quad, quad + 6);
    Batch(texture.id, first, 6);
}

}  // namespace Platform
