// Touches on the UI: what the canvas captures, what reaches the game, and how controls react.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/touch_input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/mesh_graphic.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_test_scene.h"

namespace Platform {
namespace {

// A full-screen cover with a hole that lets touches through (a tutorial mask over one control).
class HoleMask : public MeshGraphic {
public:
    UiRect hole;  // screen pixels
    bool IsRaycastLocationValid(const Vector2& screenPoint) const override {
        return !hole.Contains(screenPoint);
    }
};

struct UiInputTest : ::testing::Test {
    UiTestScene scene;
    TouchInput& input = scene.engine.Service<TouchInput>();
    std::vector<std::string> game;  // what the game's listeners heard
    std::vector<TouchSubscription> subscriptions;
    Button* button = nullptr;
    Image* image = nullptr;
    int clicks = 0;

    UiInputTest() {
        // A 400 x 200 button in the middle of the screen: pixels 340..740 x 860..1060, with a label on it.
        image = scene.Add<Image>("next", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
        button = image->GetSceneObject()->AddComponent<Button>();
        button->AddOnClick([this] { ++clicks; });
        scene.Add<Label>("caption", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, image->GetTransform())
            ->SetText("Next");
        subscriptions.push_back(input.OnFingerDown([this](const Finger& f) { Note("down", f); }));
        subscriptions.push_back(input.OnFingerUpdate([this](const Finger& f) { Note("update", f); }));
        subscriptions.push_back(input.OnFingerUp([this](const Finger& f) { Note("up", f); }));
    }
    void Note(const char* kind, const Finger& f) {
        game.push_back(std::string(kind) + " " + std::to_string(f.id));
    }
    void Tap(std::int64_t finger, Vector2 at) {
        input.Press(finger, at);
        scene.Frame();
        input.Release(finger, at);
        scene.Frame();
    }
};

TEST_F(UiInputTest, APressOnAButtonGoesToTheButtonAndAPressElsewhereToTheGame) {
    input.Press(1, {540, 960});
    scene.Frame();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->StateTint(), button->pressedColor);
    input.Release(1, {541, 961});
    scene.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(game.empty());
    EXPECT_EQ(image->StateTint(), button->normalColor);

    Tap(2, {100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(game, (std::vector<std::string>{"down 2", "update 2", "update 2", "up 2"}));
    EXPECT_TRUE(input.IsOverUi({739, 1059}));
    EXPECT_FALSE(input.IsOverUi({740, 960}));  // the right edge is outside
}

TEST_F(UiInputTest, ATouchThatLeavesTheButtonNeitherClicksNorReachesTheGame) {
    input.Press(1, {400, 900});
    scene.Frame();
    input.Move(1, {900, 900});
    scene.Frame();
    EXPECT_FALSE(button->IsPressed());  // off the button: shown released
    input.Move(1, {410, 900});
    scene.Frame();
    EXPECT_TRUE(button->IsPressed());  // back on it
    input.Move(1, {900, 300});
    scene.Frame();
    input.Release(1, {900, 300});
    scene.Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(game.empty());
}

TEST_F(UiInputTest, AFilteringGraphicLetsTouchesThroughItsHoleOnly) {
    HoleMask* mask = scene.Add<HoleMask>("mask", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    mask->hole = {340, 860, 400, 200};  // over the button
    Tap(1, {500, 950});                 // inside the hole: the button below takes it
    EXPECT_EQ(clicks, 1);
    Tap(2, {339, 950});  // one pixel outside: the mask takes it, nothing below hears of it
    Tap(3, {100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(game.empty());
    mask->SetRaycastTarget(false);
    Tap(4, {100, 100});
    EXPECT_EQ(game.size(), 4u);
}

TEST_F(UiInputTest, DisabledControlsStillShieldTheGameAndHidingPanelsTakeNoTouches) {
    button->SetInteractable(false);
    EXPECT_EQ(image->StateTint(), button->disabledColor);
    Tap(1, {540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(game.empty());
    button->SetInteractable(true);

    UiPanel* panel = image->GetSceneObject()->AddComponent<UiPanel>();
    panel->hideDuration = 1.0f;
    panel->Hide();
    Tap(2, {540, 960});  // hiding: the touch goes through to the game
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(game.size(), 4u);

    // A button destroyed while pressed: the touch ends quietly.
    panel->ShowInstant();
    input.Press(3, {540, 960});
    scene.Frame();
    scene.engine.DestroyImmediate(image->GetSceneObject());
    input.Release(3, {540, 960});
    scene.Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(game.size(), 4u);
}

TEST_F(UiInputTest, TheMouseHighlightsWhatItHoversAndClicksWireToMessages) {
    input.Hover({540, 960});
    scene.Frame();
    EXPECT_TRUE(button->IsHighlighted());
    EXPECT_EQ(image->StateTint(), button->highlightedColor);
    input.Hover({10, 10});
    scene.Frame();
    EXPECT_FALSE(button->IsHighlighted());
    EXPECT_EQ(image->StateTint(), button->normalColor);

    // Scene data wires a click to a named operation of another object.
    class Receiver : public Behaviour {
    public:
        int calls = 0;
        void Awake() override {
            RegisterMessage("OnNextLevel", [this] { ++calls; });
        }
    };
    Receiver* receiver = scene.engine.CreateObject("manager")->AddComponent<Receiver>();
    button->onClickTarget = receiver->GetSceneObject();
    button->onClickMessage = "OnNextLevel";
    Tap(Finger::MouseId, {540, 960});
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->IsHighlighted());  // the mouse is still over it
}

}  // namespace
}  // namespace Platform
