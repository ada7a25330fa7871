// The in-level screens as shipped in assets/templates/ui/InLevelUI.json: level load resets, the dragon's bar,
// the win and lose screens' waits and buttons (tapped where they are drawn), and touch target sizes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/components/core_components.h"
#include "game/data/game_config.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/input/touch_input.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/popup_background.h"
#include "platform/ui/rect_transform.h"
#include "ui/booster/booster_components.h"
#include "ui/panel/screen_hooks.h"
#include "ui/panel/ui_metrics.h"
#include "ui/screens/screens_components.h"
#include "ui/screens/ui_main_manager.h"

namespace Trailblade {
namespace {

using Platform::Button;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;

constexpr float kStep = 0.125f;  // exact in binary: waits end on the frame they should

// Each test gets its own engine with the shipped template in it, and hooks that read the fields
// below. A test drives the screens by changing level, gold, config or levelAccepted and sees what
// the buttons did in nextLevels and retries.
struct ScreensTest : ::testing::Test {
    Platform::Engine engine;
    GameConfig config;
    std::int32_t level = 0;
    std::int32_t gold = 250;
    int nextLevels = 0;
    int retries = 0;
    bool levelAccepted = true;  // what the flow answers the buttons
    // Member initialisers run before the constructor body, so this copy holds the hooks as they
    // were before the fixture replaces them.
    ScreenHooks savedHooks = ScreenHooks::Get();
    SceneObject* root = nullptr;
    UIMainManager* ui = nullptr;
    double now = 0.0;  // seconds stepped

    ScreensTest() {
        Platform::Screen::SetSize(1080, 1920);
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterScreensComponents();
        RegisterBoosterComponents();
        config.BossHp = 1000;
        config.bossterCount = 3;
        config.boosterColourGrey = {0.4f, 0.4f, 0.4f, 1.0f};
        ScreenHooks& hooks = ScreenHooks::Get();
        // These lambdas capture the fixture, so they must not be called after it is gone; the
        // destructor puts savedHooks back for that reason.
        hooks.gameConfig = [this] { return &config; };
        hooks.gameLevel = [this] { return level; };
        hooks.gold = [this] { return gold; };
        hooks.nextLevel = [this] {
            ++nextLevels;
            return levelAccepted;
        };
        hooks.retry = [this] {
            ++retries;
            return levelAccepted;
        };
        // A template that does not load leaves ui null. Each test therefore starts with an
        // ASSERT_NE on ui, since a constructor cannot stop the test body from running.
        SceneObject* source = Platform::Resources::Load("ui/InLevelUI");
        if (source == nullptr) return;
        root = engine.Instantiate(source);
        ui = root->GetComponent<UIMainManager>();
        Frame();
    }
    ~ScreensTest() override {
        // The hooks and the screen size are shared by the whole process, so both are put back
        // before the next test.
        ScreenHooks::Get() = savedHooks;
        Platform::Screen::Reset();
    }

    void Frame() {
        engine.Frame(kStep);
        now += kStep;
    }
    void RunFor(double seconds) {
        // The small tolerance keeps a rounding error in the sum from adding a frame. A run of 3.0
        // seconds is exactly 24 frames of 0.125.
        const double until = now + seconds;
        while (now + 1e-9 < until) Frame();
    }
    template <class T>
    T* Find(const char* path) const {
        // The path starts below the template's root, for example "WinUI/Card/NextButton"; null
        // when nothing is there.
        Platform::Transform* at = root->GetTransform()->Find(path);
        return at != nullptr ? at->GetSceneObject()->GetComponent<T>() : nullptr;
    }
    // The element's size on screen in canvas units (its world corners over the canvas scale).
    Vector2 CanvasSize(Platform::Component* element) const {
        Vector3 corners[4];
        Platform::RectTransform::Require(element->GetSceneObject())->GetWorldCorners(corners);
        const float scale = root->GetComponent<Platform::Canvas>()->ScaleFactor();
        // Corners 0 and 2 are diagonally opposite, so their difference holds the width and the
        // height.
        return Vector2(corners[2] - corners[0]) / scale;
    }
    // A finger down and up on the middle of the element, as a player would.
    void Tap(Platform::Component* element) {
        Vector3 corners[4];
        Platform::RectTransform::Require(element->GetSceneObject())->GetWorldCorners(corners);
        const Vector2 middle = Vector2(corners[0] + corners[2]) * 0.5f;
        Platform::TouchInput& input = engine.Service<Platform::TouchInput>();
        // Press and release each get a frame of their own, so the input is processed in between. A
        // tap thus moves the clock on by 0.25 seconds.
        input.Press(1, middle);
        Frame();
        input.Release(1, middle);
        Frame();
    }
    // Reads the fill's rectangle and not vtHp, so a width that was computed but never applied
    // would fail the tests.
    float BarWidth() const { return ui->topPanel->dragonHp->dragonHp->Rect().width; }
};

// The references are asserted from the outside in, because a null one would crash the line that
// follows it instead of failing the test.
TEST_F(ScreensTest, TheTemplateWiresEveryPanel) {
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(UIMainManager::Instance(), ui);
    ASSERT_NE(ui->topPanel.Get(), nullptr);
    ASSERT_NE(ui->topPanel->dragonHp.Get(), nullptr);
    ASSERT_NE(ui->topPanel->dragonHp->dragonHp.Get(), nullptr);
    ASSERT_NE(ui->topPanel->levelTxt.Get(), nullptr);
    ASSERT_NE(ui->winUI.Get(), nullptr);
    ASSERT_NE(ui->loseUI.Get(), nullptr);
    ASSERT_NE(ui->background.Get(), nullptr);
    ASSERT_EQ(ui->boosterUI->boosterItems.size(), 3u);
    // The order counts as well as the kinds: item i of the template must carry kinds[i].
    const BoosterType kinds[] = {BoosterType::Fireball, BoosterType::RestoreHp, BoosterType::PowerUp};
    for (std::size_t i = 0; i < 3; ++i) {
        BoosterItem* item = ui->boosterUI->boosterItems[i].Get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->boosterType, kinds[i]);
        EXPECT_NE(item->imgItem.Get(), nullptr);
        EXPECT_NE(item->numGo.Get(), nullptr);
        EXPECT_NE(item->numTxt.Get(), nullptr);
    }
    EXPECT_FALSE(ui->winUI->IsVisible());
    EXPECT_FALSE(ui->loseUI->IsVisible());
    EXPECT_TRUE(ui->QueuePopup().empty());
    // The manager's Start makes this registration, so the check also shows that it has run by the
    // end of the fixture's first frame.
    EXPECT_EQ(engine.Service<Platform::PopupBackground>().Background(), ui->background.Get());
}

TEST_F(ScreensTest, SetInfoResetsThePanelsOfTheLastPlay) {
    ASSERT_NE(ui, nullptr);
    // The state a played level leaves behind: bar shown and hit, boosters used, win screen up.
    ui->topPanel->SetInfo();
    ui->topPanel->dragonHp->SetHp(100);
    for (const auto& item : ui->boosterUI->boosterItems) {
        item->countUsed = 0;
        item->numGo->SetActive(false);
        item->imgItem->SetColor(config.boosterColourGrey);
    }
    ui->winUI->SetInfo();
    RunFor(3.0);
    ASSERT_TRUE(ui->winUI->IsVisible());
    ui->loseUI->SetInfo();  // still waiting when the next load starts

    level = 4;
    // Differs from the fixture's 3, so the counts checked below can only come from a refill that
    // read the configuration again.
    config.bossterCount = 2;
    ui->SetInfo();
    SceneObject* bar = ui->topPanel->dragonHp->GetSceneObject();
    EXPECT_FALSE(bar->ActiveSelf());
    EXPECT_EQ(ui->topPanel->levelTxt->Text(), "Level 5");
    EXPECT_FLOAT_EQ(BarWidth(), 594.0f);
    EXPECT_FLOAT_EQ(ui->topPanel->dragonHp->hpInit, 1000.0f);
    for (const auto& item : ui->boosterUI->boosterItems) {
        EXPECT_EQ(item->countUsed, 2);
        EXPECT_EQ(item->numTxt->Text(), "2");
        EXPECT_TRUE(item->numGo->ActiveSelf());
        EXPECT_EQ(item->imgItem->GetColor(), (Platform::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    }
    EXPECT_FALSE(ui->winUI->IsVisible());
    // Longer than the lose screen's 3 second wait, so a show routine that survived the level load
    // would have brought it up by now.
    RunFor(4.0);
    EXPECT_FALSE(ui->loseUI->IsVisible()) << "a show asked for in the last play came up over the new level";
    // IsVisible turns false as soon as the hide begins; the object itself goes inactive only once
    // the hide has finished, which the 4 seconds above allow for.
    EXPECT_FALSE(ui->winUI->GetSceneObject()->ActiveSelf());

    // The boss shows the bar again; it starts full.
    ui->topPanel->SetInfo();
    // Gives a Start still due on the reactivated bar a frame to run in. SetHpInit has already set
    // the initialised flag, so that Start changes nothing.
    Frame();
    EXPECT_TRUE(bar->ActiveSelf());
    EXPECT_FLOAT_EQ(BarWidth(), 594.0f);
}

TEST_F(ScreensTest, TheLevelTextReadsTheLevelNumberPlusOne) {
    ASSERT_NE(ui, nullptr);
    const struct {
        std::int32_t level;
        // INT32_MAX pins the 64-bit addition in SetLevel: one more must read 2147483648 and not
        // wrap to a negative number. The -1 case shows that low values are not clamped.
        const char* text;
    } cases[] = {
        {0, "Level 1"}, {1, "Level 2"}, {22, "Level 23"}, {-1, "Level 0"}, {INT32_MAX, "Level 2147483648"}};
    for (const auto& c : cases) {
        level = c.level;
        // Goes through the manager instead of calling SetLevel, so the way from the gameLevel hook
        // to the label is covered too.
        ui->SetInfo();
        EXPECT_EQ(ui->topPanel->levelTxt->Text(), c.text) << "level number " << c.level;
    }
}

TEST_F(ScreensTest, TheDragonBarIsProportionalToHitPointsAndClamped) {
    ASSERT_NE(ui, nullptr);
    DragonHp* bar = ui->topPanel->dragonHp.Get();
    // For BossHp 1000, 250 hit points give 594 * 0.25 = 148.5, and 100 of 400 give the same share.
    // Negative hit points clamp to an empty bar and 1500 to a full one. With BossHp 0 there is no
    // share to compute, so 10 reads full and 0 reads empty.
    const struct {
        std::int32_t bossHp;
        std::int32_t hp;
        float width;
    } cases[] = {
        {1000, 1000, 594.0f}, {1000, 250, 148.5f},     {1000, 1, 0.594f},  {1000, 0, 0.0f},
        {1000, -40, 0.0f},    {1000, 1500, 594.0f},    {400, 100, 148.5f}, {0, 10, 594.0f},
        {0, 0, 0.0f},         {1000, INT32_MIN, 0.0f},
    };
    for (const auto& c : cases) {
        config.BossHp = c.bossHp;
        // The bar keeps its own copy of the boss's hit points in hpInit, so a changed
        // configuration counts only after this call.
        bar->SetHpInit();
        bar->SetHp(c.hp);
        EXPECT_NEAR(BarWidth(), c.width, 1e-3f) << "BossHp " << c.bossHp << ", hp " << c.hp;
        EXPECT_FLOAT_EQ(bar->dragonHp->Rect().height, 39.0f);
    }
    // It shrinks from the right: the left edge stays inside the frame.
    config.BossHp = 1000;
    bar->SetHpInit();
    ui->topPanel->SetInfo();
    Frame();
    Vector3 full[4];
    bar->dragonHp->GetRectTransform()->GetWorldCorners(full);
    // No frame runs between this and the second reading, so the rectangle has to give its new
    // corners at once.
    bar->SetHp(500);
    Vector3 half[4];
    bar->dragonHp->GetRectTransform()->GetWorldCorners(half);
    EXPECT_FLOAT_EQ(half[0].x, full[0].x);
    EXPECT_LT(half[2].x, full[2].x);
}

// Both screens: hidden until their wait has passed, then one tap on their button calls the flow once.
TEST_F(ScreensTest, EachScreenShowsAfterItsWaitAndItsButtonCallsTheFlowOnce) {
    ASSERT_NE(ui, nullptr);
    // One loop body serves both screens: ask is a captureless lambda held as a function pointer,
    // and calls points at the fixture's counter for that screen's hook.
    struct Case {
        BaseUI* screen;
        void (*ask)(UIMainManager*);
        const char* button;
        const int* calls;
    } cases[] = {
        {ui->winUI.Get(), [](UIMainManager* m) { m->winUI->SetInfo(); }, "WinUI/Card/NextButton",
         &nextLevels},
        {ui->loseUI.Get(), [](UIMainManager* m) { m->loseUI->SetInfo(); }, "LoseUI/Card/RetryButton",
         &retries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Button* button = Find<Button>(c.button);
        ASSERT_NE(button, nullptr);
        const int before = *c.calls;
        c.ask(ui);
        // Runs 23 frames, to 2.875 seconds after the request. The single Frame further down is the
        // 24th and completes the 3 second wait, so a show that is one frame early or late fails
        // here.
        RunFor(3.0 - kStep);
        EXPECT_FALSE(c.screen->IsVisible());
        EXPECT_FALSE(button->IsInteractable()) << "a screen still waiting takes taps";
        Frame();
        EXPECT_TRUE(c.screen->IsVisible());
        RunFor(0.5);  // the in animation has played
        Tap(button);
        EXPECT_EQ(*c.calls, before + 1);
        EXPECT_FALSE(c.screen->IsVisible());
        // The hide animation is still playing, but IsVisible is already false, so even a tap that
        // reached the handler would return before calling the hook.
        Tap(button);
        EXPECT_EQ(*c.calls, before + 1) << "a second tap during the hide called the flow again";
        RunFor(0.5);
        EXPECT_FALSE(c.screen->GetSceneObject()->ActiveSelf());
    }
    // The totals over both rounds show that neither button called the other screen's hook.
    EXPECT_EQ(nextLevels, 1);
    EXPECT_EQ(retries, 1);
}

// A level the flow refuses (it logs why) leaves its screen up with a working button, never no screen at all.
TEST_F(ScreensTest, ARefusedLevelKeepsItsScreenForAnotherTry) {
    ASSERT_NE(ui, nullptr);
    for (BaseUI* screen : {static_cast<BaseUI*>(ui->winUI.Get()), static_cast<BaseUI*>(ui->loseUI.Get())}) {
        SCOPED_TRACE(screen->GetSceneObject()->Name());
        Button* button =
            Find<Button>(screen == ui->winUI.Get() ? "WinUI/Card/NextButton" : "LoseUI/Card/RetryButton");
        ASSERT_NE(button, nullptr);
        screen == ui->winUI.Get() ? ui->winUI->SetInfo() : ui->loseUI->SetInfo();
        // Three seconds of waiting and half a second for the in animation, so the button is ready
        // for the tap.
        RunFor(3.5);
        ASSERT_TRUE(screen->IsVisible());
        // The hook still counts the call but now returns false, so the handler skips Hide.
        levelAccepted = false;
        Tap(button);
        EXPECT_TRUE(screen->IsVisible());
        EXPECT_TRUE(button->IsInteractable());
        levelAccepted = true;
        Tap(button);
        EXPECT_FALSE(screen->IsVisible());
        RunFor(0.5);
    }
    // Two calls each: the refused tap and the accepted one.
    EXPECT_EQ(nextLevels, 2);
    EXPECT_EQ(retries, 2);
}

// OnShown reads the gold hook after the wait. The expected total is 40 + 1000 = 1040; a balance
// taken when the show was requested would give 250 + 1000 = 1250.
TEST_F(ScreensTest, TheWinScreenWorksOutTheRewardFromTheProfileWhenItShows) {
    ASSERT_NE(ui, nullptr);
    ui->winUI->SetInfo();
    gold = 40;  // read when the screen shows, not when asked
    RunFor(3.0);
    EXPECT_EQ(ui->winUI->curGold, 40);
    EXPECT_EQ(ui->winUI->Gold, 1040);
    EXPECT_EQ(gold, 40) << "the reward is shown, not credited";
}

// Counted from the first request, the routines are due at 3.0 and 4.5 seconds. The screen is
// closed at 3.5, and the run of 1.0 second after that ends at 4.5, just when the second one shows
// it again.
TEST_F(ScreensTest, AScreenAskedTwiceShowsTwice) {
    ASSERT_NE(ui, nullptr);
    WinUI* win = ui->winUI.Get();
    win->SetInfo();
    RunFor(1.5);
    win->SetInfo();
    RunFor(1.5);
    ASSERT_TRUE(win->IsVisible());
    RunFor(0.5);
    // Calls the handler directly, without a tap, so no frames pass and the timing stays exact.
    win->OnNextLevel();
    EXPECT_FALSE(win->IsVisible());
    RunFor(1.0);
    EXPECT_TRUE(win->IsVisible()) << "the second show routine did not run";
    EXPECT_EQ(nextLevels, 1);
}

// The win screen's routine holds a Ref and looks it up only after its wait. Once the object is
// destroyed the lookup gives null, and the routine ends without calling Show.
TEST_F(ScreensTest, AScreenDestroyedDuringItsWaitIsLeftAlone) {
    ASSERT_NE(ui, nullptr);
    ui->winUI->SetInfo();
    ui->loseUI->SetInfo();
    engine.Destroy(ui->winUI->GetSceneObject());
    engine.Destroy(ui->loseUI->GetSceneObject());
    RunFor(4.0);
    EXPECT_EQ(ui->winUI.Get(), nullptr);
    EXPECT_EQ(nextLevels + retries, 0);
}

TEST_F(ScreensTest, WithoutAGameTheScreensFallBackQuietly) {
    ASSERT_NE(ui, nullptr);
    // Empties the whole set of hooks; the fixture's destructor restores the saved ones.
    ScreenHooks::Get() = {};
    ui->SetInfo();
    // GameLevel gives nullopt without its hook, so the manager falls back to level number 0, which
    // reads as 1.
    EXPECT_EQ(ui->topPanel->levelTxt->Text(), "Level 1");
    ui->topPanel->dragonHp->SetHp(10);  // no starting hit points: full while alive
    EXPECT_FLOAT_EQ(BarWidth(), 594.0f);
    ui->winUI->SetInfo();
    RunFor(3.5);
    ui->winUI->OnNextLevel();  // nothing to call: the screen still goes away
    EXPECT_FALSE(ui->winUI->IsVisible());
}

// On phones of several shapes, a phone being about 360 dp wide: every button is at least 48 dp on each side,
// and every button and text lies inside the screen.
TEST_F(ScreensTest, ButtonsAreAtLeast48DpAndEverythingStaysOnScreen) {
    ASSERT_NE(ui, nullptr);
    ui->topPanel->SetInfo();
    // Show is called directly to have both screens up together without their waits, so all buttons
    // and texts can be measured in one pass.
    ui->winUI->Show();
    ui->loseUI->Show();
    RunFor(0.5);
    std::vector<Button*> buttons;
    root->GetComponentsInChildren(buttons, true);
    // Also guards the loop below, which would pass without checking anything if no buttons were
    // found.
    ASSERT_EQ(buttons.size(), 5u);  // Next, Retry and the three boosters
    std::vector<Platform::Label*> labels;
    root->GetComponentsInChildren(labels, true);
    const struct {
        int width, height;
    } screens[] = {{1080, 1920}, {1080, 2400}, {720, 1600}, {1440, 3200}, {540, 960}, {1536, 2048}};
    for (const auto& screen : screens) {
        Platform::Screen::SetSize(screen.width, screen.height);
        // The layout needs a frame at the new size before the corners are read.
        Frame();
        // A width of 1080 pixels gives 3 pixels per dp and 720 gives 2, so 48 dp is 144 or 96
        // pixels.
        const float pixelsPerDp = static_cast<float>(screen.width) / 360.0f;
        const auto inside = [&](Platform::Component* element) {
            Vector3 corners[4];
            Platform::RectTransform::Require(element->GetSceneObject())->GetWorldCorners(corners);
            // Half a pixel of slack on each side absorbs rounding for elements that sit right on
            // the screen's edge.
            return corners[0].x >= -0.5f && corners[0].y >= -0.5f &&
                   corners[2].x <= static_cast<float>(screen.width) + 0.5f &&
                   corners[2].y <= static_cast<float>(screen.height) + 0.5f;
        };
        for (Button* button : buttons) {
            const std::string name = button->GetSceneObject()->Name() + " on " +
                                     std::to_string(screen.width) + "x" + std::to_string(screen.height);
            // CanvasSize has divided by the canvas scale; multiplying by it again gives pixels,
            // which pixelsPerDp turns into dp. At scale 1 on a 1080 pixel screen, a button 144
            // units wide comes to 144 / 3 = 48 dp.
            const Vector2 dp =
                CanvasSize(button) * root->GetComponent<Platform::Canvas>()->ScaleFactor() / pixelsPerDp;
            EXPECT_GE(dp.x, UiMetrics::kMinTouchDp) << name;
            EXPECT_GE(dp.y, UiMetrics::kMinTouchDp) << name;
            EXPECT_TRUE(inside(button)) << name;
        }
        for (Platform::Label* label : labels)
            EXPECT_TRUE(inside(label))
                << label->GetSceneObject()->Name() << " on " << screen.width << "x" << screen.height;
    }
}

}  // namespace
}  // namespace Trailblade
