#pragma once
// The glyph atlas: one 1024 x 1024 single-channel bitmap, baked on the CPU from TrueType outlines as text
// needs glyphs, that the renderer uploads as texture 0 whenever Version() changes. A 4 x 4 white block in its
// top-left corner serves untextured graphics. When it runs full it is cleared (Generation() changes) and
// labels rebuild their meshes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"

namespace Platform {

class UiFont;

struct AtlasGlyph {
    std::uint16_t x = 0;       // texels, left edge in the atlas
    std::uint16_t y = 0;       // texels, top edge in the atlas
    std::uint16_t width = 0;   // texels; 0 for blank glyphs (space)
    std::uint16_t height = 0;  // texels
    std::int16_t offsetX = 0;  // pixels from the pen to the bitmap's left edge
    std::int16_t offsetY = 0;  // pixels from the baseline to the bitmap's top edge, y down (negative above)
};

class GlyphAtlas {
public:
    static constexpr int Size = 1024;  // texels, width and height

    GlyphAtlas();

    // For the renderer.
    int Width() const { return Size; }
    int Height() const { return Size; }
    const std::vector<std::uint8_t>& Pixels() const {
        return pixels;
    }                                                        // rows from the top, one byte per texel
    std::uint64_t Version() const { return version; }        // changes whenever a texel changes
    std::uint64_t Generation() const { return generation; }  // changes when the atlas is cleared
    static Vector2 WhiteUv();                                // the centre of the white block

    // The glyph of `font` at an em of `pixelSize` pixels, baked on first use.
    AtlasGlyph Glyph(const UiFont& font, int glyph, int pixelSize);
    void Clear();
    std::size_t GlyphCount() const { return glyphs.size(); }

private:
    bool Place(int width, int height, int& x, int& y);

    std::vector<std::uint8_t> pixels;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
    int shelfX = 0;  // next free texel on the current shelf
    int shelfY = 0;  // top of the current shelf
    int shelfHeight = 0;
    std::uint64_t version = 1;
    std::uint64_t generation = 1;
};

}  // namespace Platform
