/*
 * Checks canvas scaling and point conversion, then the layout arithmetic, hand-made moves and hit
 * tests of RectTransform. Each test builds its own scene, and most expected numbers follow from a
 * canvas of 1080 by 1920 units with its centre at 540, 960. Layout rows give anchor min, anchor
 * max, pivot, anchored position and size delta, in that order.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/assets/field_dump.h"
#include "platform/ui/ui_test_scene.h"

namespace Platform {
namespace {

using Json = nlohmann::json;

TEST(Canvas, ScaleFollowsTheScreenByTheMatchFactor) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // The ratios are taken against 1080 by 1920. A 1080 by 2400 screen has ratios 1 and 1.25:
    // match 0 takes the width's, match 1 the height's, and 0.5 their geometric mean. For 1920 by
    // 1080 the ratios 16/9 and 9/16 cancel to 1.
    const Case cases[] = {
        {{1080, 1920}, 0.5f, 1.0f},
        {{540, 960}, 0.0f, 0.5f},
        {{1080, 2400}, 0.0f, 1.0f},
        {{1080, 2400}, 1.0f, 1.25f},
        {{1080, 2400}, 0.5f, std::sqrt(1.25f)},
        {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
        {{1920, 1080}, 0.5f, 1.0f},
        {{0, 0}, 0.5f, 1.0f},  // no screen yet: no scaling
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, {1080, 1920}, c.match), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;

    // Both ratios are 2/3 here, so the match factor makes no difference. The canvas keeps its 1080
    // by 1920 units while its world corners come out in pixels.
    UiTestScene scene(720, 1280);
    EXPECT_NEAR(scene.canvas->ScaleFactor(), 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(scene.canvas->Size().x, 1080.0f, 1e-3f);
    EXPECT_NEAR(scene.canvas->Size().y, 1920.0f, 1e-3f);
    Vector3 corners[4];
    scene.canvas->GetRectTransform()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 720.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 1280.0f, 1e-3f);
}

TEST(Canvas, ScreenAndCanvasPointsConvertBothWaysAtTwoWindowSizes) {
    // The second size has unequal ratios, 0.5 and 0.625, so pixels and canvas units differ and a
    // mix-up between them shows.
    for (const Vector2 screen : {Vector2(1080, 1920), Vector2(540, 1200)}) {
        UiTestScene scene(static_cast<int>(screen.x), static_cast<int>(screen.y));
        Canvas& canvas = *scene.canvas;
        const float s = canvas.ScaleFactor();
        const Vector2 pixel(135.0f, 600.0f);
        const Vector2 units = canvas.ScreenToCanvas(pixel);
        EXPECT_NEAR(units.x, pixel.x / s, 1e-3f);
        EXPECT_NEAR(canvas.CanvasToScreen(units).y, pixel.y, 1e-3f);
        // The canvas rectangle's local point is the same point measured from the screen's centre.
        Vector2 local;
        // A failed conversion leaves the point unwritten, so the test stops here rather than
        // compare it.
        ASSERT_TRUE(canvas.GetRectTransform()->ScreenPointToLocalPointInRectangle(pixel, local));
        EXPECT_NEAR(local.x, units.x - canvas.Size().x * 0.5f, 1e-3f);
        EXPECT_NEAR(local.y, units.y - canvas.Size().y * 0.5f, 1e-3f);
    }
}

TEST(RectTransform, AnchorsPivotPositionAndSizeGiveTheRectangleAndCorners) {
    UiTestScene scene;  // 1080 x 1920, scale 1: world corners are canvas units from the bottom-left
    struct Case {
        const char* name;
        UiTestScene::Layout layout;
        UiRect rect;           // local, around the pivot
        Vector2 lower, upper;  // world corners
    };
    // In the stretched row the width is 1080 - 40 = 1040, so the rectangle starts at -520 and its
    // world edge lies at 540 - 520 = 20. In the bottom-right row the pivot sits at 1080 - 30 =
    // 1050 and the rectangle extends 100 to the left, to 950.
    const Case cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {-100, -50, 200, 100},
         {440, 910},
         {640, 1010}},
        {"stretched with margins",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {-520, -940, 1040, 1880},
         {20, 20},
         {1060, 1900}},
        {"top-left corner",
         {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {300, 80}},
         {0, -80, 300, 80},
         {10, 1820},
         {310, 1900}},
        {"bottom bar",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 200}},
         {-490, 0, 980, 200},
         {50, 50},
         {1030, 250}},
        {"bottom-right pivot",
         {{1, 0}, {1, 0}, {1, 0}, {-30, 30}, {100, 100}},
         {-100, 0, 100, 100},
         {950, 30},
         {1050, 130}},
    };
    for (const Case& c : cases) {
        RectTransform* rect = scene.Element(c.name, c.layout)->GetComponent<RectTransform>();
        // Exact comparison works because the inputs are whole numbers and halves, which floats
        // hold exactly.
        EXPECT_EQ(rect->Rect(), c.rect) << c.name;
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        EXPECT_EQ(Vector2(corners[0]), c.lower) << c.name;
        EXPECT_EQ(Vector2(corners[2]), c.upper) << c.name;
        // Mixing the lower x with the upper y pins the corner order: the second corner is the
        // upper-left.
        EXPECT_EQ(Vector2(corners[1]), Vector2(c.lower.x, c.upper.y)) << c.name;
    }
}

TEST(RectTransform, OffsetsChildrenAndHandMovesStayConsistent) {
    UiTestScene scene;
    SceneObject* panel = scene.Element("panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    RectTransform* rect = panel->GetComponent<RectTransform>();
    // The first call makes the size delta -100, -200 and the second -150, -220, which leaves 1080
    // - 150 = 930 by 1920 - 220 = 1700. The lower offset has to survive the second call.
    rect->SetOffsetMin({100, 200});
    rect->SetOffsetMax({-50, -20});
    EXPECT_EQ(rect->Rect().Size(), Vector2(930, 1700));
    EXPECT_EQ(rect->OffsetMin(), Vector2(100, 200));
    EXPECT_EQ(rect->OffsetMax(), Vector2(-50, -20));

    // A child stretched over its parent follows the parent's size change at once.
    SceneObject* child =
        scene.Element("child", {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}}, panel->GetTransform());
    // The lower-left edge returns to the canvas corner while the upper-right keeps its -50, -20,
    // giving 1030 by 1900. No frame runs before the corners are read, so the setter itself must
    // lay out the child.
    rect->SetOffsetMin({0, 0});
    Vector3 corners[4];
    child->GetComponent<RectTransform>()->GetWorldCorners(corners);
    EXPECT_EQ(Vector2(corners[0]), Vector2(0, 0));
    EXPECT_EQ(Vector2(corners[2]), Vector2(1030, 1900));

    // Moving the Transform by hand (as a mask tracking a world position does) moves the anchored position.
    SceneObject* marker = scene.Element("marker", {});
    RectTransform* markerRect = marker->GetComponent<RectTransform>();
    marker->GetTransform()->SetPosition({100, 300, 0});
    // The marker's reference point is the canvas centre, so the new place reads as -440, -660.
    EXPECT_EQ(markerRect->AnchoredPosition(), Vector2(100 - 540, 300 - 960));
    markerRect->SetSizeDelta({10, 10});  // a later layout keeps the hand-made place
    EXPECT_EQ(Vector2(marker->GetTransform()->Position()), Vector2(100, 300));
    // Inspecting the fields in between changes nothing: they show the hand-made place, and the next hand move
    // still wins over the layout.
    marker->GetTransform()->SetPosition({120, 300, 0});
    // The dump goes through VisitFields, which takes the move in as the last write; x must read
    // 120 - 540 = -420.
    EXPECT_EQ(Json::parse(FieldDump::DumpFields(*markerRect))["anchoredPosition"],
              Json::array({120 - 540, 300 - 960}));
    // Had the dump made the stored fields win over the Transform, the next layout would put the
    // marker back at 120 instead of 140.
    marker->GetTransform()->SetPosition({140, 300, 0});
    markerRect->SetSizeDelta({20, 20});
    EXPECT_EQ(Vector2(marker->GetTransform()->Position()), Vector2(140, 300));

    // A screen resize lays everything out again at the next frame.
    Screen::SetSize(540, 960);
    // The scale drops to 0.5 in this frame, so the child's upper corner at 1030, 1900 units lands
    // on pixel 515, 950.
    scene.Frame();
    child->GetComponent<RectTransform>()->GetWorldCorners(corners);
    EXPECT_EQ(Vector2(corners[2]), Vector2(515, 950));
}

TEST(RectTransform, ScreenPointsMapIntoRotatedRectanglesAndNotIntoEdgeOnOnes) {
    UiTestScene scene;
    SceneObject* o = scene.Element("turned", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    RectTransform* rect = o->GetComponent<RectTransform>();
    o->GetTransform()->SetLocalEulerAngles({0, 0, 90});  // long side now vertical
    Vector2 local;
    // The quarter turn points local x up the screen, so 90 pixels above the centre is local x 90,
    // inside the half length of 100.
    ASSERT_TRUE(rect->ScreenPointToLocalPointInRectangle({540, 960 + 90}, local));
    EXPECT_NEAR(local.x, 90.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    EXPECT_TRUE(rect->ContainsScreenPoint({540, 960 + 90}));
    // To the right of the centre now runs the short side, whose half is 50, so 90 pixels is
    // outside.
    EXPECT_FALSE(rect->ContainsScreenPoint({540 + 90, 960}));
    o->GetTransform()->SetLocalEulerAngles({0, 90, 0});  // seen edge-on
    // The plane's normal now lies in the screen plane, so a ray along z has no single meeting
    // point with it.
    EXPECT_FALSE(rect->ScreenPointToLocalPointInRectangle({540, 960}, local));
    o->GetTransform()->SetLocalScale({0, 1, 1});  // degenerate
    // Turned back to face the screen, so the zero x scale alone has to cause the refusal.
    o->GetTransform()->SetLocalEulerAngles({0, 0, 0});
    EXPECT_FALSE(rect->ScreenPointToLocalPointInRectangle({540, 960}, local));
}

}  // namespace
}  // namespace Platform
