/*
 * Packs glyph bitmaps into one texture in rows called shelves, filled left to right and stacked
 * downwards. A request is answered from a map when possible; otherwise the glyph is measured,
 * given a place, rendered straight into the pixels and remembered. Clearing empties both map and
 * pixels, so positions handed out before it no longer hold.
 */
#include "platform/ui/glyph_atlas.h"

#include <algorithm>

#include "platform/ui/ui_font.h"
#include "platform/ui/ui_texture.h"

namespace Platform {

namespace {
constexpr int kWhite = 4;    // texels, side of the white block
constexpr int kPadding = 1;  // texels between glyphs, so filtering never bleeds a neighbour in
}  // namespace

Vector2 GlyphAtlas::WhiteUv() {
    const float center = static_cast<float>(kWhite) * 0.5f / static_cast<float>(Size);
    return {center, center};
}

UiTextureRef UiTextureRef::White() {
    // Both corners are the same point, so a whole quad samples the middle of the white block, at 2
    // / 1024 on each axis.
    return {kUiAtlasTexture, GlyphAtlas::WhiteUv(), GlyphAtlas::WhiteUv()};
}

GlyphAtlas::GlyphAtlas() : pixels(static_cast<std::size_t>(Size) * Size, 0) {
    glyphs.reserve(512);
    Clear();
    // Clear has just raised both counters, so they are set back to their starting value.
    generation = 1;
    version = 1;
}

void GlyphAtlas::Clear() {
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    for (int y = 0; y < kWhite; ++y)
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * Size, kWhite, std::uint8_t{255});
    glyphs.clear();
    // The first shelf begins to the right of the white block, at x = 5.
    shelfX = kWhite + kPadding;
    shelfY = 0;
    shelfHeight = kWhite;
    ++generation;
    ++version;
}

// Gives the top-left texel of a free area, or false when none is left. In a cleared atlas a 20 x
// 30 glyph lands at (5, 0) and moves shelfX to 26; if nothing taller joins it, the next shelf
// starts at y = 31.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    if (width > Size || height > Size) return false;
    if (shelfX + width > Size) {  // next shelf
        shelfY += shelfHeight + kPadding;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + height > Size) return false;
    x = shelfX;
    y = shelfY;
    shelfX += width + kPadding;
    shelfHeight = std::max(shelfHeight, height);
    return true;
}

AtlasGlyph GlyphAtlas::Glyph(const UiFont& font, int glyph, int pixelSize) {
    // Font id, size and glyph share one key: font 2, size 32, glyph 65 gives 0x0002002000000041.
    // The 32-bit cast keeps a negative glyph from spreading its sign into the upper fields.
    const std::uint64_t key = (static_cast<std::uint64_t>(font.Id()) << 48) |
                              (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) |
                              static_cast<std::uint32_t>(glyph);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;

    const float scale = font.EmScale(static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    font.GlyphBox(glyph, scale, x0, y0, x1, y1);
    AtlasGlyph g;
    g.offsetX = static_cast<std::int16_t>(x0);
    g.offsetY = static_cast<std::int16_t>(y0);
    const int width = x1 - x0, height = y1 - y0;
    if (width > 0 && height > 0) {
        int x = 0, y = 0;
        if (!Place(width, height, x, y)) {
            Clear();  // full: start over; labels see the new generation and rebuild
            if (!Place(width, height, x, y)) return g;  // larger than the atlas: drawn blank
        }
        // The last argument is the row stride: glyph rows lie a full atlas width apart.
        font.RenderGlyph(glyph, scale,
                         &pixels[static_cast<std::size_t>(y) * Size + static_cast<std::size_t>(x)], width,
                         height, Size);
        g.x = static_cast<std::uint16_t>(x);
        g.y = static_cast<std::uint16_t>(y);
        g.width = static_cast<std::uint16_t>(width);
        g.height = static_cast<std::uint16_t>(height);
        ++version;
    }
    // Stored after placing, because a Clear on the way would have wiped the entry. Blank glyphs
    // are stored too, without raising the version.
    glyphs.emplace(key, g);
    return g;
}

}  // namespace Platform
