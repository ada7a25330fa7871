/*
 * Checks the line drawer by the geometry it leaves in the draw list. Pass registers a drawing
 * callback, builds the list, which runs it, and gathers the vertices into Quads whose bounds, area
 * and colour are compared with values worked out by hand. A horizontal line is held to exact
 * bounds, the shorter overloads are run in several directions, and a line without length must
 * leave the pass's state as it found it.
 */
#include "ui/lines/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/ui_test_scene.h"

namespace Trailblade {
namespace {

using Platform::Color;
using Platform::UiColor32;
using Platform::UiImmediate;
using Platform::UiRect;
using Platform::Vector2;

// Lines drawn in one immediate pass on a 540 x 960 screen, read back from the draw list as one quad each, in
// the pass's top-left coordinates.
struct LineTest : ::testing::Test {
    Platform::UiTestScene scene{540, 960};

    struct Quad {
        Vector2 corners[4];
        UiColor32 color;
        float MinX() const { return std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x}); }
        float MaxX() const { return std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x}); }
        float MinY() const { return std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y}); }
        float MaxY() const { return std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y}); }
        // Shoelace sum over the corners, which gives twice the signed area. The absolute value
        // makes the result independent of the winding, but the corners must follow each other
        // round the edge.
        float Area() const {
            float twice = 0.0f;
            for (int i = 0; i < 4; ++i) {
                const Vector2 a = corners[i], b = corners[(i + 1) % 4];
                twice += a.x * b.y - b.x * a.y;
            }
            return std::abs(twice) * 0.5f;
        }
    };

    // The handler is removed once the list is built, or a later Pass in the same test would draw
    // it again. The vertex count has to be a multiple of four, since a leftover vertex would index
    // past the last quad.
    template <class Draw>
    std::vector<Quad> Pass(Draw draw) {
        const int id = scene.Ui().AddImmediateHandler(draw);
        const Platform::UiDrawList& list = scene.Ui().BuildDrawList();
        scene.Ui().RemoveImmediateHandler(id);
        std::vector<Quad> quads(list.Vertices().size() / 4);
        for (std::size_t i = 0; i < list.Vertices().size(); ++i) {
            const Vector2 p = list.Vertices()[i].position;
            // The list's y grows upwards and the pass's downwards, so a vertex at y = 860 is read
            // back as 100. The 960 is the height given to the scene and must change with it.
            quads[i / 4].corners[i % 4] = {p.x, 960.0f - p.y};
            quads[i / 4].color = list.Vertices()[i].color;
        }
        return quads;
    }
};

TEST_F(LineTest, AHorizontalLineCoversItsLengthAndItsWidthAboutTheHalfPixelBelowIt) {
    const std::vector<Quad> quads = Pass([](UiImmediate& gui) {
        Drawing::DrawLine(gui, Vector2(10, 20), Vector2(110, 20), Color{1, 0, 0, 1}, 4);
    });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].MinX(), 10);
    EXPECT_FLOAT_EQ(quads[0].MaxX(), 110);
    // The unit square covers y 20 to 21 and is scaled by 4 about 20.5, so it reaches 2 to either
    // side: 18.5 to 22.5.
    EXPECT_FLOAT_EQ(quads[0].MinY(), 18.5f);
    EXPECT_FLOAT_EQ(quads[0].MaxY(), 22.5f);
    EXPECT_EQ(quads[0].color, (UiColor32{255, 0, 0, 255}));
    EXPECT_TRUE(Drawing::HasLineTexture());
}

// Each direction is turned onto its end point; every overload lands on the primitive with its colour and
// width.
TEST_F(LineTest, EveryOverloadReachesItsEndWithItsColourAndWidth) {
    const Color content{0, 0, 1, 1};
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*draw)(UiImmediate&);
        Vector2 a, b;  // the bar's axis runs from a to b (half a pixel off for the pivot's lift)
        float width;
        UiColor32 color;
    };
    const Case cases[] = {
        {"rect",
         [](UiImmediate& g) {
             Drawing::DrawLine(g, UiRect{100, 100, 50, 0});
         },
         {100, 100},
         {150, 100},
         1,
         {0, 0, 255, 255}},
        {"rect colour",
         [](UiImmediate& g) {
             Drawing::DrawLine(g, UiRect{100, 100, 0, 80}, Color{0, 1, 0, 1});
         },
         {100, 100},
         {100, 180},
         1,
         {0, 255, 0, 255}},
        {"rect width",
         [](UiImmediate& g) {
             // A negative width runs the line to the left: it ends at 200 - 60 = 140, a turn of
             // 180 degrees.
             Drawing::DrawLine(g, UiRect{200, 300, -60, 0}, 6.0f);
         },
         {200, 300},
         {140, 300},
         6,
         {0, 0, 255, 255}},
        {"rect colour width",
         [](UiImmediate& g) {
             Drawing::DrawLine(g, UiRect{50, 400, 30, 40}, Color{0, 1, 0, 1}, 2.0f);
         },
         {50, 400},
         {80, 440},
         2,
         {0, 255, 0, 255}},
        {"points",
         [](UiImmediate& g) { Drawing::DrawLine(g, Vector2(300, 500), Vector2(300, 420)); },
         {300, 500},
         {300, 420},
         1,
         {0, 0, 255, 255}},
        {"points colour",
         [](UiImmediate& g) {
             Drawing::DrawLine(g, Vector2(20, 20), Vector2(60, 50), Color{0, 1, 0, 1});
         },
         {20, 20},
         {60, 50},
         1,
         {0, 255, 0, 255}},
        {"points width",
         [](UiImmediate& g) { Drawing::DrawLine(g, Vector2(400, 700), Vector2(340, 620), 8.0f); },
         {400, 700},
         {340, 620},
         8,
         {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        const std::vector<Quad> quads = Pass([&](UiImmediate& gui) {
            // Overloads without a colour must pick up this blue, and those given green must ignore
            // it.
            gui.SetContentColor(content);
            c.draw(gui);
        });
        ASSERT_EQ(quads.size(), 1u) << c.what;
        const Quad& q = quads[0];
        EXPECT_EQ(q.color, c.color) << c.what;
        // For the 30 by 40 rect the length is 50, and a width of 2 gives an area of 100.
        EXPECT_NEAR(q.Area(), glm::length(c.b - c.a) * c.width, 0.25f) << c.what;
        // The far end's two corners lie `width` apart across the end point (lifted by the half-pixel pivot).
        const Vector2 along = glm::normalize(c.b - c.a);
        const Vector2 side(-along.y, along.x);
        // Relies on the quad's vertex order: corners 0 and 1 are the end at a, 2 and 3 the end at
        // b.
        const Vector2 farMid = (q.corners[2] + q.corners[3]) * 0.5f;
        const Vector2 nearMid = (q.corners[0] + q.corners[1]) * 0.5f;
        EXPECT_NEAR(glm::dot(farMid - nearMid, along), glm::length(c.b - c.a), 1e-2f) << c.what;
        EXPECT_NEAR(glm::dot(farMid - c.b, along), 0.0f, 1e-2f) << c.what;
        // The bar is centred half a pixel below its start before the turn, and the turn carries
        // that offset round, so it lies across the line in every direction. Its sign depends on
        // the side vector, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(farMid - c.b, side)), 0.5f, 1e-2f) << c.what;
        EXPECT_NEAR(glm::length(q.corners[2] - q.corners[3]), c.width, 1e-2f) << c.what;
    }
}

TEST_F(LineTest, AZeroLengthLineHasNoAreaAndTheMatrixAndTintAreKept) {
    // The two matrices start out different, so the comparison below fails if the callback never
    // runs.
    Platform::Matrix4 before(1.0f), after(0.0f);
    Color tintBefore, tintAfter;
    const std::vector<Quad> quads = Pass([&](UiImmediate& gui) {
        // With a scale already in force, a drawer that went back to the identity instead of the
        // caller's matrix would fail.
        gui.ScaleAroundPivot({2, 2}, {0, 0});
        gui.SetTint({0.5f, 0.5f, 0.5f, 1});
        before = gui.Matrix();
        tintBefore = gui.Tint();
        Drawing::DrawLine(gui, Vector2(40, 40), Vector2(40, 40), Color{1, 0, 0, 1}, 10);
        after = gui.Matrix();
        tintAfter = gui.Tint();
    });
    EXPECT_EQ(after, before);
    EXPECT_EQ(tintAfter, tintBefore);
    // Passes with no quad at all as well as with one whose corners collapse onto a line.
    for (const Quad& q : quads) EXPECT_FLOAT_EQ(q.Area(), 0.0f);
}

}  // namespace
}  // namespace Trailblade
