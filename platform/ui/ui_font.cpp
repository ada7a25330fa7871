/*
 * Wraps stb_truetype: Load reads a whole font file into memory and checks it, and the other
 * methods then query that data on demand. Layout metrics stay in unscaled font units, while glyph
 * boxes and bitmaps take a scale. Nothing but the character lookup is cached here.
 */
#include "platform/ui/ui_font.h"

#include <fstream>
#include <iterator>

#include "platform/log/log.h"

// stb_truetype stays private to this file: static functions, so no other copy in the program can clash.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Platform {

// The font info points into the file bytes, so both live together and the bytes must not change
// after stbtt_InitFont.
struct UiFont::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

UiFont::UiFont(std::unique_ptr<Impl> fontImpl, std::uint16_t fontId) : impl(std::move(fontImpl)), id(fontId) {
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &lineGap);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
UiFont::~UiFont() = default;

std::unique_ptr<UiFont> UiFont::Load(const std::string& path, std::uint16_t id) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("UI font " + path + ": cannot open the file");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file has no data to inspect, so it takes the same failure path as an unrecognised
    // one.
    const int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&impl->info, impl->data.data(), offset) == 0) {
        Log::Error("UI font " + path + ": not a TrueType font");
        return nullptr;
    }
    return std::unique_ptr<UiFont>(new UiFont(std::move(impl), id));
}

float UiFont::EmScale(float emSize) const {
    return stbtt_ScaleForMappingEmToPixels(&impl->info, emSize);
}

// Characters the font lacks are cached too, as glyph 0. The returned reference survives later
// insertions, because unordered_map doesn't move its elements.
const UiFont::Glyph& UiFont::CodepointGlyph(std::uint32_t codepoint) const {
    auto it = glyphs.find(codepoint);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(codepoint));
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&impl->info, g.index, &g.advance, &bearing);
    return glyphs.emplace(codepoint, g).first->second;
}

int UiFont::Kerning(int glyphA, int glyphB) const {
    return stbtt_GetGlyphKernAdvance(&impl->info, glyphA, glyphB);
}

void UiFont::GlyphBox(int glyph, float scale, int& x0, int& y0, int& x1, int& y1) const {
    stbtt_GetGlyphBitmapBox(&impl->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
}

// The caller provides the buffer; stride is the distance in bytes between row starts.
void UiFont::RenderGlyph(int glyph, float scale, std::uint8_t* out, int width, int height, int stride) const {
    stbtt_MakeGlyphBitmap(&impl->info, out, width, height, stride, scale, scale, glyph);
}

}  // namespace Platform
