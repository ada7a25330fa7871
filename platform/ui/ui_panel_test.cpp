/*
 * Steps a scene by fixed frames and checks panels at known points of their animations: timing,
 * time scale, reversal, activation by hand and the popup queue. Each test builds its panels
 * through MakePanel, whose linear easing lets the expected values be worked out by hand. The scene
 * lives in the fixture, so each test gets a new one, whereas the time scale is global and has to
 * be put back by the test that changes it.
 */
#include "platform/ui/ui_panel.h"

#include <gtest/gtest.h>

#include "platform/time/time.h"
#include "platform/ui/popup_background.h"
#include "platform/ui/ui_test_scene.h"

namespace Platform {
namespace {

constexpr float kStep = 0.125f;  // exact in binary, so durations end on the frame they should

struct UiPanelTest : ::testing::Test {
    UiTestScene scene;
    UiPanel* MakePanel(const char* name, bool active) {
        UiPanel* panel = scene.Add<UiPanel>(name, {});
        panel->showDuration = 0.5f;
        panel->hideDuration = 0.25f;
        panel->hiddenScale = 0.5f;
        panel->showEase = panel->hideEase = Ease::Linear;
        // Deactivating here counts as done by hand, so an inactive panel starts Hidden with its
        // scale factor still at 1.
        panel->GetSceneObject()->SetActive(active);
        return panel;
    }
    void Frame() { scene.engine.Frame(kStep); }
    float Scale(UiPanel* p) { return p->GetTransform()->LocalScale().x; }
};

TEST_F(UiPanelTest, ShowAndHidePlayTheirAnimationsOverTheirDurations) {
    UiPanel* panel = MakePanel("win", false);
    // Show reads this scale, and the panel has not been posed yet, so 2 / 1 = 2 becomes the
    // resting scale.
    panel->GetTransform()->SetLocalScale({2, 2, 1});  // its resting scale
    EXPECT_EQ(panel->State(), UiPanelState::Hidden);
    EXPECT_FALSE(panel->IsVisible());

    panel->Show();
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(panel->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(panel->Alpha(), 0.0f);
    EXPECT_EQ(Scale(panel), 1.0f);  // half the resting scale
    const float alphas[] = {0.25f, 0.5f, 0.75f};
    for (float expected : alphas) {
        Frame();
        EXPECT_EQ(panel->State(), UiPanelState::Showing);
        EXPECT_FLOAT_EQ(panel->Alpha(), expected);
        // Scale runs from 0.5 to 1 of the resting value: at alpha 0.25 it is 2 * 0.625 = 1.25.
        EXPECT_FLOAT_EQ(Scale(panel), 2.0f * (0.5f + 0.5f * expected));
    }
    // The fourth step reaches 0.5 s, the full duration, and Finish sets the exact end pose.
    Frame();
    EXPECT_EQ(panel->State(), UiPanelState::Visible);
    EXPECT_EQ(panel->Alpha(), 1.0f);
    EXPECT_EQ(Scale(panel), 2.0f);

    panel->Show();  // already shown: nothing restarts
    EXPECT_EQ(panel->State(), UiPanelState::Visible);

    panel->Hide();
    EXPECT_FALSE(panel->IsVisible());  // going away already counts as gone
    EXPECT_EQ(panel->State(), UiPanelState::Hiding);
    Frame();
    EXPECT_FLOAT_EQ(panel->Alpha(), 0.5f);
    EXPECT_TRUE(panel->GetSceneObject()->ActiveSelf());
    Frame();
    EXPECT_EQ(panel->State(), UiPanelState::Hidden);
    EXPECT_FALSE(panel->GetSceneObject()->ActiveSelf());
}

TEST_F(UiPanelTest, PanelsRunOnUnscaledTimeUnlessToldOtherwise) {
    UiPanel* menu = MakePanel("menu", false);
    UiPanel* hud = MakePanel("hud", false);
    hud->unscaledTime = false;
    Time::SetTimeScale(0.0f);  // the game is paused
    menu->Show();
    hud->Show();
    Frame();
    Frame();
    // Two unscaled steps make 0.25 s of 0.5 s; the scaled clock of the other panel has not moved.
    EXPECT_FLOAT_EQ(menu->Alpha(), 0.5f);
    EXPECT_EQ(hud->Alpha(), 0.0f);
    Time::SetTimeScale(1.0f);
}

TEST_F(UiPanelTest, ReversalsStartFromTheCurrentPoseAndHandActivationIsInstant) {
    UiPanel* panel = MakePanel("popup", false);
    panel->Show();
    Frame();
    Frame();  // half shown
    panel->Hide();
    Frame();
    EXPECT_FLOAT_EQ(panel->Alpha(), 0.25f);  // from 0.5 towards 0, halfway through a 0.25 s hide
    Frame();
    EXPECT_EQ(panel->State(), UiPanelState::Hidden);

    // Goes through OnEnable with no toggling in progress, so the panel jumps to the full pose
    // without a frame.
    panel->GetSceneObject()->SetActive(true);
    EXPECT_EQ(panel->State(), UiPanelState::Visible);
    EXPECT_EQ(panel->Alpha(), 1.0f);
    panel->GetSceneObject()->SetActive(false);
    EXPECT_EQ(panel->State(), UiPanelState::Hidden);

    // With no duration Begin finishes at once, so Visible is expected before a frame has run.
    panel->showDuration = 0.0f;
    panel->Show();
    EXPECT_EQ(panel->State(), UiPanelState::Visible);
}

TEST_F(UiPanelTest, PopupsShowOneAtATimeOverABackgroundWhileAnyIsQueued) {
    UiPanel* dim = MakePanel("background", true);
    UiPanel* first = MakePanel("first", false);
    UiPanel* second = MakePanel("second", false);
    SceneObject* manager = scene.Element("manager", {});
    PopupBackground& popups = scene.engine.Service<PopupBackground>();
    popups.SetBackground(dim, manager->GetTransform());
    EXPECT_EQ(dim->GetTransform()->Parent(), manager->GetTransform());
    EXPECT_EQ(dim->State(), UiPanelState::Hidden);

    popups.Enqueue(first);
    popups.Enqueue(second);
    EXPECT_EQ(popups.Current(), first);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    EXPECT_TRUE(dim->IsVisible());

    first->Hide();  // its own hide takes it out of the queue once done
    // Three steps are 0.375 s, longer than the 0.25 s hide, so the hand-over to the second popup
    // falls inside the loop.
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_TRUE(dim->IsVisible()) << "frame " << i;  // the next popup is waiting: no flicker
    }
    EXPECT_EQ(first->State(), UiPanelState::Hidden);
    EXPECT_EQ(popups.Current(), second);
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(popups.Count(), 1);

    popups.Close(second);
    EXPECT_FALSE(dim->IsVisible());  // the last popup leaving takes the background with it
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(popups.Count(), 0);
    EXPECT_EQ(dim->State(), UiPanelState::Hidden);
    EXPECT_EQ(popups.Current(), nullptr);
}

}  // namespace
}  // namespace Platform
