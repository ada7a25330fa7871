/*
 * Builds small UI scenes on a 540 x 960 screen, where one canvas unit is half a pixel, and checks
 * the vertices, indices and batches that come out. The fixture fills the shared sprite library and
 * empties it again, so sprites don't leak between tests. Tests place graphics, call BuildDrawList
 * and read the result; the returned reference shows the newest build, because later calls refill
 * the same list. Quads are four vertices in the order lower-left, upper-left, upper-right,
 * lower-right, with positions counted up from the bottom edge and texture v counted down from the
 * top.
 */
#include "platform/ui/ui_draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/shadow.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_test_scene.h"

namespace Platform {
namespace {

// Starts inside out, with minimums above maximums, so the first point folded in replaces all four
// values.
struct Bounds {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

struct DrawListTest : ::testing::Test {
    // Both hand sprites cut different parts out of one texture file, which lets the batching test
    // tell a shared texture from a shared sprite. The star has four different borders, so a
    // mixed-up side would show in the sliced mesh.
    DrawListTest() {
        UiSpriteLibrary::Add("hand", {"ui/hand.png", {0.25f, 0.0f}, {0.5f, 0.5f}, {64, 64}, {32, 0}, {}});
        UiSpriteLibrary::Add("hand_down",
                             {"ui/hand.png", {0.5f, 0.0f}, {0.75f, 0.5f}, {64, 64}, {32, 0}, {}});
        UiSpriteLibrary::Add("star", {"ui/star.png", {0, 0}, {1, 1}, {100, 100}, {50, 50}, {10, 20, 30, 40}});
    }
    // The library is reached through static calls and outlives the fixture, so its entries have to
    // be removed here.
    ~DrawListTest() override { UiSpriteLibrary::Clear(); }
    UiTestScene scene{540, 960};  // canvas scale 0.5
    // A null sprite name leaves the image plain; it then draws from the white spot of the glyph
    // atlas and can share a batch with text. A sprite that isn't found fails the test but still
    // returns the image.
    Image* Sprite(const char* name, const char* sprite, Transform* parent = nullptr) {
        Image* image = scene.Add<Image>(name, {}, parent);
        if (sprite != nullptr) {
            EXPECT_TRUE(image->SetSprite(sprite));
        }
        return image;
    }
};

TEST_F(DrawListTest, BatchesFollowHierarchyOrderMergingNeighboursThatShareATexture) {
    Image* flat = scene.Add<Image>("flat", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    scene.Add<Label>("text", {}, flat->GetTransform())->SetText("Hi");  // atlas too: joins the flat image
    Image* hand = Sprite("hand", "hand");
    Image* other = Sprite("other", "star", hand->GetTransform());  // a child draws before the next sibling
    CanvasGroup* group = other->GetSceneObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    // Same texture as "hand", yet it needs a batch of its own: the star is drawn between them, and
    // joining the two would change what covers what.
    Sprite("down", "hand_down");
    Sprite("last", nullptr);

    const UiDrawList& list = scene.Ui().BuildDrawList();
    std::vector<std::string> textures;
    for (const UiDrawBatch& b : list.Batches())
        textures.push_back(b.texture == kUiAtlasTexture ? "atlas" : list.TextureName(b.texture));
    EXPECT_EQ(textures,
              (std::vector<std::string>{"atlas", "ui/hand.png", "ui/star.png", "ui/hand.png", "atlas"}));
    // The batches must tile the index buffer: each starts where the one before ended, and together
    // they reach its end, so no index is drawn twice or skipped.
    std::uint32_t covered = 0;
    for (const UiDrawBatch& b : list.Batches()) {
        EXPECT_EQ(b.firstIndex, covered);
        covered += b.indexCount;
    }
    EXPECT_EQ(covered, list.Indices().size());
    EXPECT_EQ(list.ScreenSize(), Vector2(540, 960));

    // The flat image: 200 x 100 canvas units in the middle of a half-size screen, in pixels.
    const UiVertex& lowerLeft = list.Vertices()[0];
    // Vertices 0 and 2 are opposite corners. 200 x 100 units become 100 x 50 pixels around the
    // centre (270, 480), giving 220..320 by 455..505.
    const UiVertex& upperRight = list.Vertices()[2];
    EXPECT_EQ(lowerLeft.position, Vector2(220, 455));
    EXPECT_EQ(upperRight.position, Vector2(320, 505));
    EXPECT_EQ(lowerLeft.uv, GlyphAtlas::WhiteUv());
    // The hand sprite maps its part of the texture, top-left of the sprite to the quad's upper-left.
    const std::uint32_t handFirst = list.Indices()[list.Batches()[1].firstIndex];
    EXPECT_EQ(list.Vertices()[handFirst].uv, Vector2(0.25f, 0.5f));
    EXPECT_EQ(list.Vertices()[handFirst + 1].uv, Vector2(0.25f, 0.0f));
    // The group halves the alpha of what lies below it.
    const std::uint32_t starFirst = list.Indices()[list.Batches()[2].firstIndex];
    // Half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(list.Vertices()[starFirst].color.a, 128);

    group->SetAlpha(0.0f);  // a faded-out subtree draws nothing
    // With the star gone the two hand images become neighbours and merge, leaving atlas, hand,
    // atlas.
    EXPECT_EQ(scene.Ui().BuildDrawList().Batches().size(), 3u);
}

TEST_F(DrawListTest, ASteadyCanvasRebuildsNothingAndKeepsItsBuffers) {
    // Every third icon uses the hand texture and the rest the atlas, which keeps the batch list
    // long enough for a reallocation to matter.
    for (int i = 0; i < 20; ++i) {
        Image* image = Sprite("icon", i % 3 == 0 ? "hand" : nullptr);
        image->GetRectTransform()->SetAnchoredPosition({static_cast<float>(i * 10), 0});
        scene.Add<Label>("count", {}, image->GetTransform())->SetText(std::to_string(i * 7));
    }
    UiPanel* panel = scene.Add<UiPanel>("fading", {});
    Sprite("on panel", nullptr, panel->GetTransform());
    panel->hideDuration = 1.0f;
    panel->hideEase = Ease::Linear;
    scene.Frame();
    scene.Ui().BuildDrawList();  // warm-up: glyphs baked, buffers grown
    const UiDrawList& list = scene.Ui().BuildDrawList();
    // The addresses are taken after the second build, once the buffers have reached their full
    // size. A later reallocation would move them, so equal pointers at the end mean the storage
    // was reused.
    const auto* vertices = list.Vertices().data();
    const auto* indices = list.Indices().data();
    const auto* batches = list.Batches().data();
    const std::size_t vertexCount = list.Vertices().size();
    const std::uint64_t atlasVersion = scene.Ui().Atlas().Version();

    panel->Hide();  // fading every frame: colours change, meshes do not
    for (int frame = 0; frame < 10; ++frame) {
        scene.Frame();
        scene.Ui().BuildDrawList();
    }
    EXPECT_EQ(list.Vertices().data(), vertices);
    EXPECT_EQ(list.Indices().data(), indices);
    EXPECT_EQ(list.Batches().data(), batches);
    // An unchanged count also shows that the panel hasn't faded out completely, since a subtree
    // with zero alpha would add no vertices.
    EXPECT_EQ(list.Vertices().size(), vertexCount);
    EXPECT_EQ(scene.Ui().Atlas().Version(), atlasVersion);
    EXPECT_LT(list.Vertices().back().color.a, 255);  // the panel is part way out
}

TEST_F(DrawListTest, SlicedAndFilledImagesCutTheirQuadsAndTextureTogether) {
    Image* star = Sprite("star", "star");
    star->GetRectTransform()->SetSizeDelta({300, 200});
    star->SetType(ImageType::Sliced);
    const UiMesh& sliced = star->UpdatedMesh(1.0f);
    EXPECT_EQ(sliced.VertexCount(), 36u);  // nine quads
    // The sets reduce 36 vertices to the distinct column edges: four cuts across for three columns
    // of quads.
    std::set<float> xs, us;
    for (const UiVertex& v : sliced.Vertices()) {
        xs.insert(v.position.x);
        us.insert(v.uv.x);
    }
    // The 300-unit width runs from -150 to 150. The left border takes 10 units and the right one
    // 30, while the middle column stretches to fill the rest; in the 100-pixel texture the same
    // cuts fall at 0.1 and 0.7.
    EXPECT_EQ(xs, (std::set<float>{-150, -140, 120, 150}));  // borders 10 and 30 kept unscaled
    EXPECT_EQ(us, (std::set<float>{0.0f, 0.1f, 0.7f, 1.0f}));

    star->SetType(ImageType::Filled);
    star->SetFillAmount(0.25f);
    const UiMesh& filled = star->UpdatedMesh(1.0f);
    ASSERT_EQ(filled.VertexCount(), 4u);
    // A quarter of 300 is 75, so the right edge moves to -150 + 75 = -75 and u stops at 0.25. The
    // picture is cut off, not squeezed.
    EXPECT_EQ(filled.Vertices()[2].position.x, -75.0f);
    EXPECT_EQ(filled.Vertices()[2].uv.x, 0.25f);
    star->SetFillMethod(FillMethod::Vertical);
    star->SetFillFromEnd(true);
    const UiMesh& top = star->UpdatedMesh(1.0f);
    // The height runs from -100 to 100, so filling a quarter from the end leaves 50..100. The
    // lower edge samples v = 0.25 because v grows downwards.
    EXPECT_EQ(top.Vertices()[0].position.y, 50.0f);  // the upper quarter
    EXPECT_EQ(top.Vertices()[0].uv.y, 0.25f);

    LogCapture capture;
    EXPECT_FALSE(star->SetSprite("missing"));
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{"Image: no sprite named 'missing'"});
    // A failed lookup drops the star texture and falls back to white instead of keeping the
    // previous picture.
    EXPECT_EQ(star->Texture(), UiTextureRef::White());
}

TEST_F(DrawListTest, TheImmediatePassDrawsThroughItsMatrixAndTintOnTop) {
    Sprite("below", nullptr);
    Matrix4 before(1.0f);
    Color tintBefore;
    // The handler runs inside the BuildDrawList call below, not here, so the locals it captures by
    // reference must still be in scope at that point.
    scene.Ui().AddImmediateHandler([&](UiImmediate& gui) {
        // A 4-pixel line from (10, 20) to (110, 20), drawn as a unit texture under a scale and a rotation.
        gui.SetTint({0.5f, 0.5f, 0.5f, 1.0f});
        before = gui.Matrix();
        tintBefore = gui.Tint();
        gui.PushMatrix();
        const Color saved = gui.Tint();
        gui.SetTint({1, 0, 0, 1});
        // Scaling by 4 around y = 20.5, the middle of the unit square, spreads 20..21 to
        // 18.5..22.5. Across, the pivot is the left edge, so 10..11 becomes 10..110.
        gui.ScaleAroundPivot({100, 4}, {10, 20.5f});
        gui.RotateAroundPivot(0.0f, {10, 20});
        gui.DrawTexture({10, 20, 1, 1}, UiTextureRef::White());
        gui.PopMatrix();
        gui.SetTint(saved);
        EXPECT_EQ(gui.Matrix(), before);
        EXPECT_EQ(gui.Tint(), tintBefore);
        gui.DrawLine({50, 0}, {50, 100}, 10, {0, 1, 0, 1});  // straight down the screen
        gui.DrawLine({5, 5}, {5, 5}, 10, {0, 1, 0, 1});      // zero length: nothing
    });
    const UiDrawList& list = scene.Ui().BuildDrawList();
    ASSERT_EQ(list.Vertices().size(), 12u);  // the image, the bar, the line
    // Takes the extremes of one quad's four vertices, so the checks don't depend on corner order.
    // Quads start at multiples of four: 0 the image, 4 the bar, 8 the line.
    auto box = [&](std::size_t first) {
        Bounds b;
        for (std::size_t i = first; i < first + 4; ++i) {
            const Vector2 p = list.Vertices()[i].position;
            b = {std::min(b.minX, p.x), std::min(b.minY, p.y), std::max(b.maxX, p.x), std::max(b.maxY, p.y)};
        }
        return b;
    };
    const Bounds bar = box(4);
    EXPECT_FLOAT_EQ(bar.minX, 10);
    EXPECT_FLOAT_EQ(bar.maxX, 110);
    EXPECT_FLOAT_EQ(bar.minY, 960 - 22.5f);  // y 18.5..22.5 from the top
    EXPECT_FLOAT_EQ(bar.maxY, 960 - 18.5f);
    EXPECT_EQ(list.Vertices()[4].color, (UiColor32{255, 0, 0, 255}));
    const Bounds line = box(8);
    EXPECT_FLOAT_EQ(line.minX, 45);
    EXPECT_FLOAT_EQ(line.maxX, 55);
    // The line covers y 0..100 from the top, which is 860..960 counted from the bottom.
    EXPECT_FLOAT_EQ(line.minY, 860);
    EXPECT_FLOAT_EQ(line.maxY, 960);
    EXPECT_EQ(list.Vertices()[8].color, (UiColor32{0, 128, 0, 255}));  // the handler's grey tint applies

    LogCapture capture;
    // This object was never given a draw list, so both draws are refused but reported once.
    // PopMatrix has a separate check and a message of its own.
    UiImmediate stray;
    stray.DrawTexture({0, 0, 1, 1}, UiTextureRef::White());
    stray.DrawTexture({0, 0, 1, 1}, UiTextureRef::White());
    stray.PopMatrix();
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"UiImmediate: drawing outside the immediate pass is ignored",
                                        "UiImmediate: PopMatrix without a PushMatrix"}));
}

TEST_F(DrawListTest, SpriteFilesGiveTheirPartOfTheTextureAndBadOnesSayWhy) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "ui_sprite_assets";
    std::filesystem::create_directories(root / "sprites");
    // The temporary stream closes at the end of its statement, so the file is complete on disk
    // before any lookup reads it.
    std::ofstream(root / "sprites" / "finger.json")
        << R"({"texture": "sprites/hands.png", "textureSize": [512, 256], "rect": [128, 0, 128, 64],
              "pivot": [64, 0], "border": [1, 2, 3, 4]})";
    // The rectangle spans 32 + 64 = 96 pixels across a texture 64 wide.
    std::ofstream(root / "sprites" / "bad.json")
        << R"({"texture": "sprites/hands.png", "textureSize": [64, 64],
                                                       "rect": [32, 0, 64, 64]})";
    std::ofstream(root / "sprites" / "typo.json")
        << R"({"texture": "a.png", "textureSize": [8, 8], "pivt": [0, 0]})";
    // Beyond float range a size would become infinity and every UV zero.
    std::ofstream(root / "sprites" / "huge.json") << R"({"texture": "a.png", "textureSize": [1e39, 8]})";
    // 1e39 still fits a double and fails the sprite's own size check, whereas 1e309 overflows a
    // double and is already refused by the JSON parser, hence the differently worded error.
    std::ofstream(root / "sprites" / "broken.json") << R"({"texture": "a.png", "textureSize": [1e309, 8]})";
    Resources::SetRoot(root);
    UiSpriteLibrary::Clear();
    LogCapture capture;

    std::shared_ptr<const UiSprite> finger = UiSpriteLibrary::Find("finger");
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->texture, "sprites/hands.png");
    // 128 / 512 = 0.25 is the left edge and (128 + 128) / 512 = 0.5 the right; the lower edge is
    // 64 / 256 = 0.25.
    EXPECT_EQ(finger->uvMin, Vector2(0.25f, 0.0f));
    EXPECT_EQ(finger->uvMax, Vector2(0.5f, 0.25f));
    EXPECT_EQ(finger->size, Vector2(128, 64));
    EXPECT_EQ(finger->pivot, Vector2(64, 0));
    EXPECT_EQ(finger->border, Vector4(1, 2, 3, 4));
    EXPECT_EQ(UiSpriteLibrary::Find("finger"), finger);  // read once, shared

    Image* image = Sprite("hand", "finger");
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform()->Rect().Size(), Vector2(128, 64));
    EXPECT_EQ(scene.Ui().TextureName(image->Texture().id), "sprites/hands.png");

    EXPECT_EQ(UiSpriteLibrary::Find("bad"), nullptr);
    EXPECT_EQ(UiSpriteLibrary::Find("typo"), nullptr);
    EXPECT_EQ(UiSpriteLibrary::Find("huge"), nullptr);
    EXPECT_EQ(UiSpriteLibrary::Find("broken"), nullptr);
    EXPECT_EQ(UiSpriteLibrary::Find("missing"), nullptr);  // no file: quietly nothing
    EXPECT_EQ(UiSpriteLibrary::Find("bad"), nullptr);      // said once
    // The messages come in lookup order, one for each bad file; neither the absent file nor the
    // repeated lookup of "bad" adds a line.
    EXPECT_EQ(
        capture.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "Sprite assets/sprites/bad.json: /rect: expected a rectangle inside the 64x64 texture, found "
            "array [32,0,64,64]",
            "Sprite assets/sprites/typo.json: /pivt: unknown key",
            "Sprite assets/sprites/huge.json: /textureSize: expected 2 numbers of at least 1, found array "
            "[1e+39,8]",
            "Sprite assets/sprites/broken.json: line 1, column 42 (byte 42): number overflow parsing "
            "'1e309'"}));
    // The asset root is shared state too, so it is reset before the folder it points to is
    // deleted.
    Resources::SetRoot({});
    std::filesystem::remove_all(root);
}

TEST_F(DrawListTest, AShadowDrawsTheGraphicsSilhouetteJustBeforeIt) {
    Image* hand = Sprite("hand", "hand");
    hand->SetColor({1.0f, 0.5f, 0.5f, 0.5f});
    Shadow* shadow = hand->GetSceneObject()->AddComponent<Shadow>();
    shadow->effectDistance = {4, -4};
    const UiDrawList& list = scene.Ui().BuildDrawList();
    // Vertices 0 to 3 are the shadow and 4 to 7 the image. Both use the same texture, so the extra
    // quad costs no extra batch.
    ASSERT_EQ(list.Vertices().size(), 8u);
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Vertices()[0].position - list.Vertices()[4].position, Vector2(2, -2));  // half-size screen
    EXPECT_EQ(list.Vertices()[0].color,
              (UiColor32{0, 0, 0, 64}));  // half the shadow alpha of a half-alpha image
    EXPECT_EQ(list.Vertices()[0].uv, list.Vertices()[4].uv);
    shadow->SetEnabled(false);
    EXPECT_EQ(scene.Ui().BuildDrawList().Vertices().size(), 4u);
}

TEST_F(DrawListTest, CanvasUnitsMapToImmediateCoordinates) {
    const Matrix4 m = UiImmediate::CanvasMatrix(*scene.canvas);
    // With scale 0.5 and height 960, x becomes 1080 * 0.5 = 540 and y becomes 960 - 0 = 960, the
    // bottom of a y-down screen.
    const Vector4 p = m * Vector4(1080.0f, 0.0f, 0.0f, 1.0f);  // the canvas's lower-right corner
    EXPECT_EQ(Vector2(p), Vector2(540, 960));
}

}  // namespace
}  // namespace Platform
