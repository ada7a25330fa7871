/*
 * Checks the label's measurements, line breaking, glyph baking and font failures in a small UI
 * scene. Expected sizes come from Reference, which reads the default font file through
 * stb_truetype, so an error in the label's own layout cannot cancel out. Bounds reduces a mesh to
 * its extremes so that placements can be compared as plain distances.
 */
#include "platform/ui/label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/ui/ui_font_library.h"
#include "platform/ui/ui_test_scene.h"

// The test measures with its own private copy of stb_truetype, independently of the label's layout.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Platform {
namespace {

// Metrics of the default font read straight from the file.
struct Reference {
    // The stb font info keeps a pointer into these bytes, so they must live as long as it does,
    // and a copied Reference would still point into the original's buffer.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    Reference() {
        std::ifstream in(UiFontLibrary::DefaultFontPath(), std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // InitFont returns zero on failure. A fatal ASSERT cannot be used in a constructor, so
        // this is an EXPECT.
        EXPECT_NE(stbtt_InitFont(&info, data.data(), 0), 0);
    }
    float Scale(float em) { return stbtt_ScaleForMappingEmToPixels(&info, em); }
    // Adds each advance plus the kerning to the next character, with none after the last. It reads
    // one byte per character, so it suits ASCII text only.
    float Width(const std::string& s, float em) {
        float w = 0.0f;
        for (std::size_t i = 0; i < s.size(); ++i) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, s[i], &advance, &bearing);
            w += static_cast<float>(advance) * Scale(em);
            if (i + 1 < s.size())
                w += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, s[i], s[i + 1])) * Scale(em);
        }
        return w;
    }
    float Block(float em) {  // ascent to descent
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        // The descent is negative in stb_truetype, so subtracting it adds the part below the
        // baseline.
        return static_cast<float>(ascent - descent) * Scale(em);
    }
    // The distance between two baselines at spacing 1, which unlike Block includes the line gap.
    float LineHeight(float em) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        return static_cast<float>(ascent - descent + gap) * Scale(em);
    }
};

struct Bounds {
    // The limits start inside out so that the first vertex replaces all four; an empty mesh leaves
    // them that way.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};
Bounds Of(const UiMesh& mesh) {
    Bounds b;
    for (const UiVertex& v : mesh.Vertices()) {
        b.minX = std::min(b.minX, v.position.x);
        b.maxX = std::max(b.maxX, v.position.x);
        b.minY = std::min(b.minY, v.position.y);
        b.maxY = std::max(b.maxY, v.position.y);
    }
    return b;
}

TEST(Label, AlignmentPlacesTheTextByTheFontsRealMetrics) {
    UiTestScene scene;
    Reference font;
    // A 600 by 200 rectangle centred on the origin, which is where the left edge of -300 and the
    // top edge of 100 in the checks below come from.
    Label* label = scene.Add<Label>("level", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200}});
    label->SetText("Level 1");
    label->SetFontSize(40);
    const float width = font.Width("Level 1", 40);
    EXPECT_NEAR(label->PreferredWidth(), width, 1e-3f);
    EXPECT_NEAR(label->PreferredHeight(), font.Block(40), 1e-3f);

    // At canvas scale 1 and font size 40, glyphs are baked at 40 pixels and one texel equals one
    // unit, so stb's pixel boxes compare directly with mesh positions.
    auto bounds = [&](TextAlignment a) {
        label->SetAlignment(a);
        return Of(label->UpdatedMesh(1.0f));
    };
    const Bounds upperLeft = bounds(TextAlignment::UpperLeft);
    // The first glyph's bitmap starts where the font says, from the pen at the left edge on the first
    // baseline.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&font.info, 'L', font.Scale(40), font.Scale(40), &x0, &y0, &x1, &y1);
    EXPECT_NEAR(upperLeft.minX, -300.0f + static_cast<float>(x0), 1e-3f);
    // The tallest glyph ('l') reaches its box's top above the first baseline, which sits an ascent down.
    int tallest = 0;
    for (char c : std::string("Level1")) {
        stbtt_GetCodepointBitmapBox(&font.info, c, font.Scale(40), font.Scale(40), &x0, &y0, &x1, &y1);
        // Box coordinates run downwards from the baseline, so the tallest glyph has the smallest
        // y0. The space is left out of the string because it draws nothing.
        tallest = std::min(tallest, y0);
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    EXPECT_NEAR(upperLeft.maxY,
                100.0f - static_cast<float>(ascent) * font.Scale(40) - static_cast<float>(tallest), 1e-3f);

    // The first glyph's own offset is in both measurements and cancels, leaving just the free
    // space: half of it when centred, all of it when right-aligned.
    EXPECT_NEAR(bounds(TextAlignment::UpperCenter).minX - upperLeft.minX, (600.0f - width) / 2, 1e-3f);
    EXPECT_NEAR(bounds(TextAlignment::UpperRight).minX - upperLeft.minX, 600.0f - width, 1e-3f);
    // Only the vertical extremes are compared from here on, so the column of the alignment does
    // not matter.
    EXPECT_NEAR(upperLeft.maxY - bounds(TextAlignment::MiddleLeft).maxY, (200.0f - font.Block(40)) / 2,
                1e-3f);
    EXPECT_NEAR(upperLeft.maxY - bounds(TextAlignment::LowerRight).maxY, 200.0f - font.Block(40), 1e-3f);
}

TEST(Label, LinesBreakAtNewlinesAndWrapAtSpaces) {
    UiTestScene scene;
    Reference font;
    Label* label = scene.Add<Label>("text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 400}});
    label->SetFontSize(30);
    // The width is that of two words plus one unit of slack, so rounding cannot push the second
    // word out while a third never fits.
    label->GetRectTransform()->SetSizeDelta({font.Width("aaa bbb", 30) + 1.0f, 400});
    const float one = font.Block(30), step = font.LineHeight(30);

    label->SetText("aaa bbb ccc");
    EXPECT_NEAR(label->PreferredHeight(), one, 1e-3f);  // no wrapping: one line running over the edge
    label->SetWrap(true);
    // The third word moves to a second line, which adds exactly one line step.
    EXPECT_NEAR(label->PreferredHeight(), one + step, 1e-3f);
    EXPECT_NEAR(label->PreferredWidth(), font.Width("aaa bbb ccc", 30), 1e-3f);  // measured unwrapped
    label->SetText("aaaaaaaaaaaaaaaa");                                          // one word never breaks
    EXPECT_NEAR(label->PreferredHeight(), one, 1e-3f);
    // Two newlines in a row make three lines, the middle one empty, and so two steps.
    label->SetText("Go\n\nup");
    EXPECT_NEAR(label->PreferredHeight(), one + 2 * step, 1e-3f);
    // Doubling the spacing doubles both steps to four line heights, while the first line keeps its
    // height.
    label->SetLineSpacing(2.0f);
    EXPECT_NEAR(label->PreferredHeight(), one + 4 * step, 1e-3f);
}

TEST(Label, GlyphsAreBakedAtTheSizeTheyCoverOnScreen) {
    UiTestScene scene(540, 960);  // canvas scale 0.5
    Label* label = scene.Add<Label>("small", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100}});
    label->SetText("W");
    // At canvas scale 0.5 this size covers 40 screen pixels, which is the size expected in the
    // atlas.
    label->SetFontSize(80);
    const UiMesh& mesh = label->UpdatedMesh(scene.canvas->ScaleFactor());
    // One glyph makes one quad. This is an ASSERT because the lines below index into the vertices.
    ASSERT_EQ(mesh.VertexCount(), 4u);
    const UiVertex& lowerLeft = mesh.Vertices()[0];
    const UiVertex& upperRight = mesh.Vertices()[2];
    // One atlas texel per screen pixel: local size x canvas scale = texels.
    const float texelsWide = (upperRight.uv.x - lowerLeft.uv.x) * GlyphAtlas::Size;
    // Texture v runs down, so the lower corner has the larger value and the operands swap compared
    // with the width.
    const float texelsHigh = (lowerLeft.uv.y - upperRight.uv.y) * GlyphAtlas::Size;
    EXPECT_NEAR((upperRight.position.x - lowerLeft.position.x) * 0.5f, texelsWide, 1e-3f);
    EXPECT_NEAR((upperRight.position.y - lowerLeft.position.y) * 0.5f, texelsHigh, 1e-3f);
    // The comparisons above would also hold for a quad of no size, so this demands a glyph of real
    // height.
    EXPECT_GT(texelsHigh, 20.0f);
    // The baked glyph is real coverage, not an empty box.
    const GlyphAtlas& atlas = scene.Ui().Atlas();
    // Picks the atlas row halfway down the glyph, starting from the v of its top edge; the whole
    // row is then searched for a strongly covered texel.
    const auto row = static_cast<std::size_t>(upperRight.uv.y * GlyphAtlas::Size + texelsHigh / 2);
    const auto begin = atlas.Pixels().begin() + static_cast<std::ptrdiff_t>(row * GlyphAtlas::Size);
    EXPECT_GT(*std::max_element(begin, begin + GlyphAtlas::Size), 200);
}

TEST(Label, UnknownAndUnreadableFontsDrawNothingAndSayItOnce) {
    UiTestScene scene;
    // Capturing has to start before the first mesh is built, since that is when the font is looked
    // up.
    LogCapture capture;
    Label* label = scene.Add<Label>("text", {});
    label->SetText("x");
    label->SetFontName("NoSuchFont");
    EXPECT_TRUE(label->UpdatedMesh(1.0f).Empty());
    // Changing the text marks the mesh dirty, so the missing font is looked up a second time and
    // must not be reported again.
    label->SetText("y");
    EXPECT_TRUE(label->UpdatedMesh(1.0f).Empty());
    // Covers the other failure, a name that is registered but whose file cannot be opened.
    scene.Ui().Fonts().Register("Broken", "/nonexistent/broken.ttf");
    label->SetFontName("Broken");
    EXPECT_TRUE(label->UpdatedMesh(1.0f).Empty());
    label->SetText("z");
    EXPECT_TRUE(label->UpdatedMesh(1.0f).Empty());
    // The whole list is compared, so four failed builds must leave exactly these two messages, in
    // this order.
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"UI: no font named 'NoSuchFont'",
                                        "UI font /nonexistent/broken.ttf: cannot open the file"}));
}

}  // namespace
}  // namespace Platform
