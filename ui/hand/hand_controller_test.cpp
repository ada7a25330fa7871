#include "ui/hand/hand_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/components/core_components.h"
#include "platform/assets/resources.h"
#include "platform/components/engine_components.h"
#include "platform/device/screen.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_sprite_library.h"
#include "platform/ui/ui_system.h"
#include "ui/hand/hand_components.h"

namespace Trailblade {
namespace {

using Platform::Vector2;

constexpr float kStep = 1.0f / 60.0f;

// The shipped overlay on a 1080 x 1920 screen (one canvas unit a pixel, the canvas centred on (540, 960)), a
// button under the finger's path on a canvas of its own, and the settings put back after each test.
struct HandTest : ::testing::Test {
    HandTest() {
        Platform::Screen::SetSize(1080, 1920);
        Platform::RegisterEngineComponents();
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterHandComponents();
        Platform::SceneObject* source = Platform::Resources::Load("ui/hand");
        EXPECT_TRUE(log.Lines().empty());
        if (source == nullptr) return;
        hand = engine.Instantiate(source)->GetComponent<HandController>();
        Frame();
    }
    ~HandTest() override {
        HandController::isShowHand = false;
        HandController::isHandFollowMouse = false;
        HandController::isFrame16x9 = false;
        HandController::handOffset = Vector2(0.0f);
        HandController::SetHandTypeIndex(1);
        Platform::Screen::Reset();
    }

    void Frame() { engine.Frame(kStep); }
    void RunFor(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) Frame();
    }
    void Play(Platform::InputScript script) {
        engine.Service<Platform::TouchInput>().Play(std::move(script));
    }
    Vector2 HandAt() const { return hand->handTrans->AnchoredPosition(); }
    const Platform::UiSprite* Up() const { return hand->fingerUpSprites[0].Get(); }
    const Platform::UiSprite* Down() const { return hand->fingerDownSprites[0].Get(); }

    Platform::LogCapture log;
    Platform::Engine engine;
    HandController* hand = nullptr;
};

TEST_F(HandTest, WithTheDefaultSettingsATouchChangesNothing) {
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->HandShown());
    Platform::InputScript script;
    const Vector2 path[] = {{300, 400}, {360, 500}, {420, 600}};
    script.Stroke(1, 0, path, 10);
    Play(std::move(script));
    RunFor(1.0f);
    EXPECT_FALSE(hand->HandShown());
    EXPECT_EQ(HandAt(), Vector2(0.0f));
    EXPECT_FALSE(hand->clickEff->IsPlaying());
    EXPECT_EQ(hand->clickEff->GetComponent<Platform::Image>()->Alpha(), 0.0f);  // the ring is not seen
    EXPECT_EQ(hand->ShownSprite(), Down());                                     // as it started
}

// Switched on, a touch shows the hand at the finger plus the offset: the up-sprite for 0.1 s, then the
// down-sprite and the click; it follows the finger; released, the up-sprite is back 0.1 s later and the hand
// goes tapTime after that. A finger the UI took (on a button) is shown the same.
TEST_F(HandTest, ShownItMirrorsAPressAMoveAndARelease) {
    ASSERT_NE(hand, nullptr);
    HandController::isShowHand = true;
    HandController::handOffset = {5.0f, -7.0f};
    Platform::SceneObject* bar = engine.CreateObject("Bar");
    Platform::RectTransform::Require(bar);
    bar->AddComponent<Platform::Canvas>();
    Platform::SceneObject* knob = engine.CreateObject("Knob", bar->GetTransform());
    Platform::RectTransform* rect = Platform::RectTransform::Require(knob);
    rect->SetSizeDelta({200, 200});
    rect->SetAnchoredPosition({-240, -560});  // around (300, 400)
    knob->AddComponent<Platform::Image>();
    int clicks = 0;
    knob->AddComponent<Platform::Button>()->AddOnClick([&clicks] { ++clicks; });

    Platform::InputScript script;
    script.Down(0, 1, {300, 400});
    script.Move(30, 1, {400, 700});
    script.Up(36, 1, {400, 700});
    Play(std::move(script));
    Frame();
    EXPECT_TRUE(hand->HandShown());
    EXPECT_EQ(HandAt(), Vector2(300 - 540 + 5, 400 - 960 - 7));
    EXPECT_EQ(hand->ShownSprite(), Up());
    EXPECT_FALSE(hand->clickEff->IsPlaying());
    RunFor(0.1f);
    EXPECT_EQ(hand->ShownSprite(), Down());
    EXPECT_TRUE(hand->clickEff->IsPlaying());
    EXPECT_EQ(Vector2(hand->clickEff->GetTransform()->Position()), Vector2(300 + 5, 400 - 7));
    RunFor(0.4f);  // the move at frame 30
    EXPECT_EQ(HandAt(), Vector2(400 - 540 + 5, 700 - 960 - 7));
    EXPECT_TRUE(hand->isHolding);
    RunFor(0.1f);  // the release at frame 36
    EXPECT_FALSE(hand->isHolding);
    EXPECT_EQ(hand->ShownSprite(), Down());
    RunFor(0.1f);
    EXPECT_EQ(hand->ShownSprite(), Up());
    EXPECT_TRUE(hand->HandShown());
    RunFor(hand->tapTime);
    EXPECT_FALSE(hand->HandShown());
    EXPECT_EQ(clicks, 0);  // the finger lifted away from the button
}

// Switched off from a menu while a finger is down, the hand goes at once and the finger moves it no more.
TEST_F(HandTest, SwitchedOffMidTouchTheHandGoes) {
    ASSERT_NE(hand, nullptr);
    HandController::SetShowHand(true);
    Platform::InputScript script;
    script.Down(0, 1, {300, 400});
    script.Move(10, 1, {500, 900});
    Play(std::move(script));
    RunFor(0.1f);
    ASSERT_TRUE(hand->HandShown());
    HandController::SetShowHand(false);
    EXPECT_FALSE(hand->HandShown());
    RunFor(0.5f);
    EXPECT_FALSE(hand->HandShown());
    EXPECT_EQ(HandAt(), Vector2(300 - 540, 400 - 960));
}

// Following the pointer, the hand is up from the start, hovers with the mouse, and stays after a release.
TEST_F(HandTest, FollowingThePointerItHoversAndStaysAfterARelease) {
    ASSERT_NE(hand, nullptr);
    HandController::isShowHand = true;
    hand->SetHandFollowMouse(true);
    EXPECT_TRUE(hand->HandShown());
    Platform::InputScript script;
    script.Hover(0, {700, 1000});
    script.Tap(1, 10, {100, 100}, 2);
    script.Hover(40, {800, 300});
    Play(std::move(script));
    Frame();
    EXPECT_EQ(HandAt(), Vector2(700 - 540, 1000 - 960));
    RunFor(0.6f);  // after the tap's release animation
    EXPECT_TRUE(hand->HandShown());
    EXPECT_EQ(HandAt(), Vector2(100 - 540, 100 - 960));  // the finger was the last pointer
    RunFor(0.1f);
    EXPECT_EQ(HandAt(), Vector2(800 - 540, 300 - 960));
}

TEST_F(HandTest, TheHandTypeCountsFromOneModuloThePairs) {
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(HandController::HandTypeIndex(), 0);  // the start's SetHandType(1)
    Platform::UiSpriteLibrary::Add("test/up2", {"sprites/x.png", {0, 0}, {1, 1}, {100, 50}, {20, 10}, {}});
    Platform::UiSpriteLibrary::Add("test/down2", {"sprites/x.png", {0, 0}, {1, 1}, {100, 50}, {50, 0}, {}});
    hand->fingerUpSprites.emplace_back().Load("test/up2");
    hand->fingerDownSprites.emplace_back().Load("test/down2");
    Platform::RectTransform* image = hand->handImg->GetRectTransform();
    struct Case {
        int type;
        int index;
        Vector2 pivot;
    };
    const Case cases[] = {
        {2, 1, {0.5f, 0.0f}}, {3, 0, Vector2(52.0f, 107.0f) / 128.0f}, {4, 1, {0.5f, 0.0f}}};
    for (const Case& c : cases) {
        image->SetAnchoredPosition({9, 9});
        hand->SetHandType(c.type);
        EXPECT_EQ(HandController::HandTypeIndex(), c.index) << c.type;
        EXPECT_EQ(hand->ShownSprite(), hand->fingerDownSprites[static_cast<std::size_t>(c.index)].Get())
            << c.type;
        EXPECT_EQ(image->Pivot(), c.pivot) << c.type;
        EXPECT_EQ(image->AnchoredPosition(), Vector2(0.0f)) << c.type;
    }
    hand->SetHandType(0);  // no such type: nothing changes
    hand->SetHandType(-3);
    EXPECT_EQ(HandController::HandTypeIndex(), 1);
    Platform::UiSpriteLibrary::Clear();
}

TEST(HandFrameGuide, TheFrameIsTheCentredNineBySixteenStripOfTheFullHeight) {
    struct Case {
        int width, height;
        Platform::UiRect expected;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},
        {1080, 1930, {0, 0, 1080, 1930}},  // 1930 div 16 = 120
        {1080, 2400, {-135, 0, 1350, 2400}},
        {1079, 1920, {0, 0, 1080, 1920}},  // (1079 - 1080) / 2 truncated toward zero
        {1280, 1024, {352, 0, 576, 1024}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandController::FrameRectFor(c.width, c.height, {9, 16}), c.expected)
            << c.width << "x" << c.height;
}

// The guide's two red bars at the strip's edges, only when switched on; a strip wider than the screen stops
// it.
TEST_F(HandTest, TheFrameGuideDrawsTwoRedEdgesUntilTheStripOverflows) {
    ASSERT_NE(hand, nullptr);
    auto redQuads = [this] {
        const Platform::UiDrawList& list = engine.Service<Platform::UiSystem>().BuildDrawList();
        std::vector<float> xs;
        for (std::size_t i = 0; i + 3 < list.Vertices().size(); i += 4)
            if (list.Vertices()[i].color == (Platform::UiColor32{255, 0, 0, 255})) {
                float x = 0.0f;
                for (std::size_t k = i; k < i + 4; ++k) x += list.Vertices()[k].position.x / 4.0f;
                xs.push_back(x);
            }
        return xs;
    };
    Platform::Screen::SetSize(1280, 1024);
    EXPECT_TRUE(redQuads().empty());
    HandController::isFrame16x9 = true;
    const std::vector<float> edges = redQuads();
    ASSERT_EQ(edges.size(), 2u);
    // Half a pixel left of each edge: the drawer's half-pixel lift, turned with the line.
    EXPECT_NEAR(edges[0], 352.0f - 0.5f, 1e-3f);
    EXPECT_NEAR(edges[1], 352.0f + 576.0f - 0.5f, 1e-3f);
    Platform::Screen::SetSize(1080, 2400);
    EXPECT_EQ(redQuads().size(), 2u);  // drawn once more, finding x = -135
    EXPECT_TRUE(redQuads().empty());
}

}  // namespace
}  // namespace Trailblade
