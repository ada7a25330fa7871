#pragma once
// A text label: UTF-8 text in a named font at a size (the em, in canvas units), a colour and one of nine
// alignments inside the rectangle. Lines break at '\n' and, with wrapping on, before a word that would pass
// the rectangle's right edge. Glyphs come from the glyph atlas, baked at the pixel size the canvas shows them
// at. Labels take no touches unless told to (raycastTarget is off by default).

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"

namespace Platform {

class UiFont;

enum class TextAlignment : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct EnumNames<TextAlignment> {
    static std::span<const EnumName> Get();
};

class Label : public Graphic {
public:
    Label() { raycastTarget = false; }

    // Text and style ----------------------------------------------------------------------------------------
    const std::string& Text() const { return text; }
    void SetText(std::string_view value);
    const std::string& FontName() const { return font; }
    void SetFontName(std::string_view value);
    float FontSize() const { return fontSize; }  // canvas units per em
    void SetFontSize(float value);
    TextAlignment Alignment() const { return alignment; }
    void SetAlignment(TextAlignment value);
    bool Wrap() const { return wrap; }
    void SetWrap(bool value);
    float LineSpacing() const { return lineSpacing; }  // multiple of the font's line height
    void SetLineSpacing(float value);

    // Measures, canvas units: the widest line without wrapping, the height of all lines as laid out.
    float PreferredWidth();
    float PreferredHeight();

    void PopulateMesh(UiMesh& mesh) override;
    UiTextureRef Texture() const override { return {kUiAtlasTexture, Vector2(0.0f), Vector2(1.0f)}; }
    void VisitFields(FieldVisitor& visitor) override;

protected:
    bool MeshOutdated() const override;

private:
    struct Line {
        std::size_t begin;  // bytes into `text`
        std::size_t end;
        float width;  // canvas units
    };
    UiFont* ResolveFont();
    void BreakLines(const UiFont& font, float scale, float maxWidth);

    std::string text;
    std::string font{"DejaVuSans"};
    float fontSize = 40.0f;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = false;
    float lineSpacing = 1.0f;

    std::vector<Line> lines;
    std::uint64_t builtGeneration = 0;  // the atlas generation of the current mesh
};

}  // namespace Platform
