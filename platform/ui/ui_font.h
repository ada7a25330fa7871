#pragma once
// A TrueType font read from a file: metrics for layout and glyph bitmaps for the atlas. Font units are the
// font's own design units; EmScale turns them into pixels (or canvas units) for a given em size.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

class UiFont {
public:
    // Null, with one error line, when the file cannot be read or is not a font.
    static std::unique_ptr<UiFont> Load(const std::string& path, std::uint16_t id);
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    std::uint16_t Id() const { return id; }  // the library's number for it (part of atlas keys)

    // Metrics.
    float EmScale(float emSize) const;       // size per font unit for an em of `emSize`
    int Ascent() const { return ascent; }    // font units above the baseline
    int Descent() const { return descent; }  // font units below the baseline (negative)
    int LineGap() const { return lineGap; }  // font units

    struct Glyph {
        int index = 0;    // 0 is the font's missing-glyph box
        int advance = 0;  // font units
    };
    const Glyph& CodepointGlyph(std::uint32_t codepoint) const;  // looked up once, then cached
    int Kerning(int glyphA, int glyphB) const;                   // font units added between the two

    // Bitmaps, `scale` pixels per font unit: the box relative to the pen on the baseline (y down), the
    // pixels.
    void GlyphBox(int glyph, float scale, int& x0, int& y0, int& x1, int& y1) const;
    void RenderGlyph(int glyph, float scale, std::uint8_t* out, int width, int height, int stride) const;

private:
    struct Impl;
    UiFont(std::unique_ptr<Impl> impl, std::uint16_t id);

    std::unique_ptr<Impl> impl;
    std::uint16_t id;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    mutable std::unordered_map<std::uint32_t, Glyph> glyphs;
};

}  // namespace Platform
