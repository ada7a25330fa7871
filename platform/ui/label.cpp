/*
 * Lays UTF-8 text out into lines and emits one textured quad per visible glyph. BreakLines fills
 * the shared line list with byte ranges and widths, and both the measuring methods and
 * PopulateMesh run it afresh before reading that list. Quads hold texture coordinates into the
 * glyph atlas, so a mesh is good only for the atlas generation it was built against; PopulateMesh
 * records that number and MeshOutdated compares it.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_object.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/ui_font.h"
#include "platform/ui/ui_system.h"

namespace Platform {

namespace {

// Values run row by row, three to a row, which is what lets Column and Row split them by remainder
// and division.
constexpr EnumName kAlignmentNames[] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                        {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};

constexpr std::uint32_t kReplacement = 0xFFFD;

// The code point at `at`, moving `at` past it; malformed bytes read as U+FFFD one byte at a time.
std::uint32_t NextCodepoint(const std::string& text, std::size_t& at) {
    // The caller must pass an index inside the text. The unsigned cast keeps bytes from 0x80 up
    // from turning negative where char is signed.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    std::uint32_t cp = lead;
    if (lead >= 0x80) {
        // The lead byte's high bits give the sequence length and its low bits start the code
        // point. For E2 82 AC the lead leaves 2, and the two following bytes shift in six bits
        // each to make 0x20AC.
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07u;
        } else {
            ++at;
            return kReplacement;
        }
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is not read past it.
        if (at + length > text.size()) {
            ++at;
            return kReplacement;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0) != 0x80) {
                // Only the lead is consumed, so the byte that broke the sequence is decoded again
                // by itself: C3 41 reads as U+FFFD followed by 'A'.
                ++at;
                return kReplacement;
            }
            cp = (cp << 6) | (next & 0x3Fu);
        }
    }
    at += length;
    return cp;
}

// LowerCenter is 7, giving column 1 and row 2.
int Column(TextAlignment a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAlignment a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

}  // namespace

std::span<const EnumName> EnumNames<TextAlignment>::Get() {
    return kAlignmentNames;
}

// Text and style
// --------------------------------------------------------------------------------------------------

void Label::SetText(std::string_view value) {
    if (text == value) return;
    text.assign(value);
    SetVerticesDirty();
}
void Label::SetFontName(std::string_view value) {
    if (font == value) return;
    font.assign(value);
    SetVerticesDirty();
}
void Label::SetFontSize(float value) {
    // The floor of one unit keeps the size positive for the scale and texel computations.
    fontSize = std::max(value, 1.0f);
    SetVerticesDirty();
}
void Label::SetAlignment(TextAlignment value) {
    alignment = value;
    SetVerticesDirty();
}
void Label::SetWrap(bool value) {
    wrap = value;
    SetVerticesDirty();
}
void Label::SetLineSpacing(float value) {
    lineSpacing = value;
    SetVerticesDirty();
}

UiFont* Label::ResolveFont() {
    return GetSceneObject()->GetEngine()->Service<UiSystem>().Fonts().Find(font);
}

bool Label::MeshOutdated() const {
    // Without a UI system there is no atlas to compare with, and the mesh counts as current.
    const UiSystem* ui = GetSceneObject()->GetEngine()->FindService<UiSystem>();
    return ui != nullptr && ui->Atlas().Generation() != builtGeneration;
}

// Layout
// ----------------------------------------------------------------------------------------------------------

void Label::BreakLines(const UiFont& f, float scale, float maxWidth) {
    lines.clear();
    std::size_t lineBegin = 0;
    std::size_t breakAt = std::string::npos;  // the last space of the line so far
    float breakWidth = 0.0f;                  // the line's width up to that space
    float width = 0.0f;
    int previous = -1;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t here = at;
        const std::uint32_t cp = NextCodepoint(text, at);
        if (cp == '\n') {
            // The newline belongs to neither line. "Go\n\nup" gives the byte ranges 0 to 2, 3 to 3
            // and 4 to 6, so an empty line still takes its place.
            lines.push_back({lineBegin, here, width});
            lineBegin = at;
            breakAt = std::string::npos;
            width = 0.0f;
            previous = -1;
            continue;
        }
        const UiFont::Glyph& g = f.CodepointGlyph(cp);
        float advance = static_cast<float>(g.advance) * scale;
        // Kerning applies between neighbours on the same line; -1 marks a line's start, where
        // there is no left neighbour.
        if (previous >= 0) advance += static_cast<float>(f.Kerning(previous, g.index)) * scale;
        if (cp == ' ') {
            // The width is saved before the space is added, so a line broken here is aligned
            // without its trailing space. A space itself never causes a break, even past the edge.
            breakAt = here;
            breakWidth = width;
        } else if (wrap && width + advance > maxWidth && breakAt != std::string::npos) {
            // Break at the last space: the words after it open the next line.
            lines.push_back({lineBegin, breakAt, breakWidth});
            lineBegin = breakAt + 1;
            breakAt = std::string::npos;
            width = 0.0f;
            previous = -1;
            // The characters between the break and the current one move to the new line, so their
            // width is summed again from its start.
            for (std::size_t k = lineBegin; k < here;) {
                const UiFont::Glyph& w = f.CodepointGlyph(NextCodepoint(text, k));
                width += static_cast<float>(w.advance) * scale;
                if (previous >= 0) width += static_cast<float>(f.Kerning(previous, w.index)) * scale;
                previous = w.index;
            }
            // Recomputed because the left neighbour may have changed: a glyph that now opens the
            // line loses its kerning against the space.
            advance = static_cast<float>(g.advance) * scale;
            if (previous >= 0) advance += static_cast<float>(f.Kerning(previous, g.index)) * scale;
        }
        width += advance;
        previous = g.index;
    }
    // Pushed unconditionally, so even empty text yields one line and the callers' size minus one
    // cannot wrap around.
    lines.push_back({lineBegin, text.size(), width});
}

float Label::PreferredWidth() {
    UiFont* f = ResolveFont();
    if (f == nullptr) return 0.0f;
    // Wrapping is switched off just for this measurement, which makes the zero width passed below
    // irrelevant, and restored afterwards.
    const bool wrapped = wrap;
    wrap = false;
    BreakLines(*f, f->EmScale(fontSize), 0.0f);
    wrap = wrapped;
    float widest = 0.0f;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    return widest;
}

float Label::PreferredHeight() {
    UiFont* f = ResolveFont();
    if (f == nullptr) return 0.0f;
    const float scale = f->EmScale(fontSize);
    BreakLines(*f, scale, Rect().width);
    const float lineHeight =
        static_cast<float>(f->Ascent() - f->Descent() + f->LineGap()) * scale * lineSpacing;
    // The first line counts from ascent to descent and each further one adds a full step, so line
    // gap and spacing act only between lines.
    return static_cast<float>(f->Ascent() - f->Descent()) * scale +
           static_cast<float>(lines.size() - 1) * lineHeight;
}

void Label::PopulateMesh(UiMesh& mesh) {
    UiSystem& ui = GetSceneObject()->GetEngine()->Service<UiSystem>();
    GlyphAtlas& atlas = ui.Atlas();
    // Stored before the early return so that a label with no font or text does not stay outdated,
    // and before any glyph is requested so that an atlas restart during the build shows up as a
    // mismatch.
    builtGeneration = atlas.Generation();
    UiFont* f = ui.Fonts().Find(font);
    if (f == nullptr || text.empty()) return;

    const UiRect rect = Rect();
    const float scale = f->EmScale(fontSize);  // canvas units per font unit
    // Bake at the size the glyphs cover on screen, so they stay sharp at any canvas scale.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * CanvasScale())), 1, 512);
    // Font size 40 at canvas scale 0.5 bakes at 20 pixels, so each texel covers 2 units. When the
    // pixel size is clamped, this factor still brings glyphs to their proper size.
    const float unitsPerTexel = fontSize / static_cast<float>(pixelSize);
    const float ascent = static_cast<float>(f->Ascent()) * scale;
    const float descent = static_cast<float>(f->Descent()) * scale;
    const float lineHeight = (ascent - descent + static_cast<float>(f->LineGap()) * scale) * lineSpacing;

    BreakLines(*f, scale, rect.width);
    const float block = ascent - descent + static_cast<float>(lines.size() - 1) * lineHeight;
    // For a rectangle from 0 to 200 and a block of 50, the top lies at 200, 125 or 50.
    float top = rect.y + rect.height;                                           // upper
    if (Row(alignment) == 1) top = rect.y + rect.height * 0.5f + block * 0.5f;  // middle
    if (Row(alignment) == 2) top = rect.y + block;                              // lower
    const UiColor32 c = UiColor32::From(color);
    const float texel = 1.0f / static_cast<float>(GlyphAtlas::Size);
    const std::uint64_t generation = atlas.Generation();

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const float baseline = top - ascent - static_cast<float>(i) * lineHeight;
        float pen = rect.x;
        // The line width was summed from the same advances and kerning the pen uses below, so a
        // right-aligned line ends at the edge.
        if (Column(alignment) == 1) pen = rect.x + (rect.width - line.width) * 0.5f;
        if (Column(alignment) == 2) pen = rect.x + rect.width - line.width;
        int previous = -1;
        for (std::size_t at = line.begin; at < line.end;) {
            const UiFont::Glyph& g = f->CodepointGlyph(NextCodepoint(text, at));
            if (previous >= 0) pen += static_cast<float>(f->Kerning(previous, g.index)) * scale;
            const AtlasGlyph a = atlas.Glyph(*f, g.index, pixelSize);
            if (atlas.Generation() != generation) {  // the atlas ran full and restarted: rebuild next frame
                // Quads already added point at places in the old atlas, so a partial mesh would
                // show wrong glyphs. The recorded generation is now behind, and MeshOutdated
                // reports it.
                mesh.Clear();
                return;
            }
            // A glyph with an empty bitmap adds no quad but still moves the pen.
            if (a.width > 0) {
                const float left = pen + static_cast<float>(a.offsetX) * unitsPerTexel;
                // The vertical offset counts downwards from the baseline while y runs up, hence
                // the subtraction.
                const float upper = baseline - static_cast<float>(a.offsetY) * unitsPerTexel;
                const Vector2 min(left, upper - static_cast<float>(a.height) * unitsPerTexel);
                const Vector2 max(left + static_cast<float>(a.width) * unitsPerTexel, upper);
                mesh.AddQuad(min, max, c, Vector2(a.x, a.y) * texel,
                             Vector2(a.x + a.width, a.y + a.height) * texel);
            }
            pen += static_cast<float>(g.advance) * scale;
            previous = g.index;
        }
    }
}

void Label::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    // The line list and atlas generation are not visited, since PopulateMesh derives both again.
    v.Field("text", text);
    v.Field("font", font);
    v.Field("fontSize", fontSize);
    v.Field("alignment", alignment);
    v.Field("wrap", wrap);
    v.Field("lineSpacing", lineSpacing);
}

}  // namespace Platform
