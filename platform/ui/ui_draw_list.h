#pragma once
// What the renderer draws of the UI each frame: vertices in screen pixels (origin bottom-left, y up) with
// texture coordinates and colours, triangle indices, and batches of consecutive indices sharing a texture,
// in draw order (canvases by sorting order, each in hierarchy order, then the immediate pass). Draw with
// straight alpha blending (source alpha, one minus source alpha), no depth test and no face culling (the
// immediate pass may mirror). Texture 0 is the glyph atlas (see ui_texture.h). Buffers keep their capacity
// from frame to frame.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/ui_texture.h"

namespace Platform {

struct UiDrawBatch {
    UiTextureId texture = kUiAtlasTexture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class UiDrawList {
public:
    // For the renderer.
    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiDrawBatch>& Batches() const { return batches; }
    Vector2 ScreenSize() const { return screenSize; }      // pixels
    const std::string& TextureName(UiTextureId id) const;  // empty for the atlas and unknown ids
    const GlyphAtlas* Atlas() const { return atlas; }

    // Building.
    void Begin(const Vector2& screenPixels);
    // A mesh in local units, mapped by `toScreen` (x and y; z is dropped), colours multiplied by `tint`.
    void AddMesh(const UiMesh& mesh, UiTextureId texture, const Matrix4& toScreen, const Color& tint);
    // The same mesh in one colour, keeping each vertex's alpha as a factor (shadows, outlines).
    void AddMeshInColor(const UiMesh& mesh, UiTextureId texture, const Matrix4& toScreen, const Color& color);
    // A quad of screen points: lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const Vector2 corners[4], const UiTextureRef& texture, UiColor32 color);

    // The texture table and atlas the ids refer to (the UI system's).
    void Bind(const std::vector<std::string>* names, const GlyphAtlas* glyphAtlas);

private:
    void Batch(UiTextureId texture, std::uint32_t firstIndex, std::uint32_t count);

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawBatch> batches;
    Vector2 screenSize{0.0f};
    const std::vector<std::string>* textureNames = nullptr;
    const GlyphAtlas* atlas = nullptr;
};

}  // namespace Platform
