// The booster bar as shipped (assets/templates/ui/InLevelUI.json) over a wired game: the flow, the stroke
// input, the camera rig, a squad of three heroes and a few soldiers. Buttons are pressed by tapping where
// they are drawn, through the touch input service, as a player would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event/event_manager.h"
#include "game/camera/camera_controller.h"
#include "game/components/game_components.h"
#include "game/data/game_data.h"
#include "game/flow/battle_controller.h"
#include "game/flow/game_controller.h"
#include "game/input/input_controller.h"
#include "game/level/level_controller.h"
#include "mechanics/booster/fire_ball.h"
#include "platform/assets/resources.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/device/screen.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/engine.h"
#include "platform/ui/rect_transform.h"
#include "ui/booster/booster_ui.h"
#include "ui/panel/screen_hooks.h"
#include "ui/screens/ui_main_manager.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;

constexpr float kStep = 1.0f / 60.0f;

struct BoosterBar : ::testing::Test {
    BoosterBar() {
        Platform::Screen::SetSize(1080, 1920);
        RegisterGameComponents();
        data.heroDatas.heroDatas.resize(5);
        for (HeroData& row : data.heroDatas.heroDatas) row.HP = 100;
        data.gameConfig.bossterCount = 3;
        data.gameConfig.boosterColourGrey = {0.45f, 0.45f, 0.45f, 1.0f};
        data.gameConfig.HpReagain = 20;
        data.gameConfig.HpPowerUp = 10;
        data.gameConfig.heroPowerUpTime = 5.0f;
        SceneObject* fireball = engine.CreateTemplateObject("FireBall");
        fireball->AddComponent<FireBall>();
        data.objectPooler.fireballPrefab = fireball;
        GameData::SetCurrent(&data);
        ScreenHooks::Get().gameConfig = [this] { return &data.gameConfig; };

        SceneObject* ground = engine.CreateObject("Plane");
        ground->GetTransform()->SetPosition({0, -0.25f, 0});
        ground->AddComponent<Platform::BoxCollider>()->SetSize({40, 0.5f, 40});
        SceneObject* eye = engine.CreateObject("Main Camera");
        eye->SetTag("MainCamera");
        eye->GetTransform()->SetPosition({0, 10, -10});
        eye->GetTransform()->SetEulerAngles({45, 0, 0});
        eye->AddComponent<Platform::Camera>();

        SceneObject* rig = engine.CreateObject("CameraController");
        camera = rig->AddComponent<CameraController>();
        SceneObject* preBattle = engine.CreateObject("PreBattle", rig->GetTransform());
        camera->virtualCameraPreBattle = preBattle->AddComponent<Platform::VirtualCamera>();
        camera->virtualCameraPreBattle->SetEnabled(false);  // the main camera stays where taps were aimed
        SceneObject* launch = engine.CreateObject("FireballPoint");
        launch->GetTransform()->SetPosition({0, 16, 4});
        camera->posSpawnFireball = launch->GetTransform();

        input = engine.CreateObject("Input")->AddComponent<InputController>();
        input->Dot = engine.CreateTemplateObject("Dot");
        SceneObject* flow = engine.CreateObject("GameController");
        game = flow->AddComponent<GameController>();
        battle = flow->AddComponent<BattleController>();
        game->inputController = input;
        game->cameraController = camera;

        SceneObject* source = Platform::Resources::Load("ui/InLevelUI");
        if (source != nullptr) ui = engine.Instantiate(source)->GetComponent<UIMainManager>();
        Frame();
        Frame();
        game->battleController = battle;

        // The squad: a hero already dead, then the lead and one more; three soldiers and a fallen one.
        level = engine.CreateObject("Level")->AddComponent<LevelController>();
        const std::pair<HeroType, Vector3> heroes[] = {
            {HeroType::Barbarian, {0, 0, 0}}, {HeroType::Archer, {2, 0, 0}}, {HeroType::Mage, {-2, 0, 0}}};
        for (const auto& [type, at] : heroes) {
            SceneObject* node = engine.CreateObject("Hero", level->GetTransform());
            node->GetTransform()->SetPosition(at);
            Hero* hero = node->AddComponent<Hero>();
            hero->heroType = type;
            squad.push_back(hero);
            level->heros.emplace_back(hero);
        }
        battle->levelController = level;
        game->SetInit();
        if (ui != nullptr) ui->SetInfo();
        Frame();
        squad[0]->TakeDame(1000);
        // From the lead (2, 0, 0): 1 (fallen), 4, 2, 2.
        for (const auto& [at, hp] : std::vector<std::pair<Vector3, int>>{
                 {{2, 0, 1}, 0}, {{2, 0, 4}, 50}, {{4, 0, 0}, 50}, {{2, 0, -2}, 50}}) {
            SceneObject* o = engine.CreateObject("Enemy");
            o->GetTransform()->SetPosition(at);
            Enemy* enemy = o->AddComponent<Enemy>();
            enemy->Hp = hp;
            enemies.push_back(enemy);
        }
        EventManager::Instance().AddListener(&heard, &Heard::On);
        Frame();
    }
    ~BoosterBar() override {
        EventManager::Instance().RemoveListener(&heard, &Heard::On);
        ScreenHooks::Get() = savedHooks;
        GameData::SetCurrent(nullptr);
        Platform::Screen::Reset();
    }

    void Frame() { engine.Frame(kStep); }
    void RunFor(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) Frame();
    }
    BoosterItem* Item(std::size_t i) const { return ui->boosterUI->boosterItems[i].Get(); }
    Vector2 CentreOf(const BoosterItem* item) const {
        Vector3 corners[4];
        item->GetSceneObject()->GetComponent<Platform::RectTransform>()->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // A tap (down, up a frame later) at a screen point; returns when the finger has lifted.
    void Tap(const Vector2& at) {
        Platform::InputScript script;
        script.Tap(1, 0, at, 1);
        engine.Service<Platform::TouchInput>().Play(std::move(script));
        Frame();
        Frame();
    }
    void Press(std::size_t i) { Tap(CentreOf(Item(i))); }
    std::string Label(std::size_t i) const { return Item(i)->numTxt->Text(); }
    std::vector<FireBall*> FireBalls() {
        std::vector<FireBall*> found;
        engine.FindObjectsOfType(found);
        return found;
    }

    Platform::LogCapture log;  // effects have no templates here
    ScreenHooks savedHooks = ScreenHooks::Get();
    Platform::Engine engine;
    GameData data;
    CameraController* camera = nullptr;
    InputController* input = nullptr;
    GameController* game = nullptr;
    BattleController* battle = nullptr;
    LevelController* level = nullptr;
    UIMainManager* ui = nullptr;
    std::vector<Hero*> squad;
    std::vector<Enemy*> enemies;
    std::vector<BoosterType> raised;
    struct Heard {
        std::vector<BoosterType>* raised;
        void On(const UsedBoosterEvent& e) { raised->push_back(e.BoosterType); }
    } heard{&raised};
};

TEST_F(BoosterBar, EachButtonFiresItsBoosterOnTheSquadAndCountsTheUse) {
    ASSERT_NE(ui, nullptr);
    ASSERT_FALSE(squad[0]->IsAlive());
    EXPECT_EQ(Label(0), "3");

    Press(0);  // the fireball: over the nearest living soldier of the lead hero, the first of the tie
    ASSERT_EQ(FireBalls().size(), 1u);
    const Vector3 ball = FireBalls()[0]->GetTransform()->Position();
    EXPECT_EQ(Vector2(ball.x, ball.z), Vector2(4, 0));
    EXPECT_EQ(ball.y, 16.0f);
    EXPECT_EQ(FireBalls()[0]->shakeView.Get(),
              camera->virtualCameraPreBattle->GetTransform());  // its blast shakes
    Press(1);                                                   // restore: the living heroes only
    EXPECT_EQ(squad[0]->Hp, 0);
    EXPECT_EQ(squad[1]->Hp, 120);
    EXPECT_EQ(squad[2]->Hp, 120);
    Press(2);  // power-up: every hero still in the squad
    EXPECT_FALSE(squad[0]->IsPowerUp);
    EXPECT_TRUE(squad[1]->IsPowerUp);
    EXPECT_TRUE(squad[2]->IsPowerUp);

    EXPECT_EQ(raised, (std::vector<BoosterType>{BoosterType::Fireball, BoosterType::RestoreHp,
                                                BoosterType::PowerUp}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Label(i), "2") << i;
    EXPECT_TRUE(input->Dots.empty()) << "a press on a button drew a stroke behind it";
    Tap({540, 1100});  // the ground between the bar and the top panel is the stroke input's
    EXPECT_EQ(input->Dots.size(), 1u);
}

// Presses in a row, each given time for its animation unless `quick`: the labels, the events, the tint.
TEST_F(BoosterBar, CountsTheirUsesDownAndGoGreyWhenExhausted) {
    ASSERT_NE(ui, nullptr);
    struct Case {
        int count;  // bossterCount
        int presses;
        std::vector<std::string> labels;  // after each press
        int events;
    };
    const Case cases[] = {
        {3, 4, {"2", "1", "0", "0"}, 3},
        {8, 2, {"5", "4"}, 2},  // shown at most 5 once used
        {6, 1, {"5"}, 1},
        {0, 2, {"0", "0"}, 0},  // nothing to use: white, labelled 0, and silent
    };
    BoosterItem* item = Item(2);
    const Platform::Color white{1, 1, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        data.gameConfig.bossterCount = c.count;
        ui->SetInfo();  // the next level's set-up refills every button, white and labelled
        EXPECT_EQ(item->imgItem->GetColor(), white);
        EXPECT_TRUE(item->numGo->ActiveSelf());
        EXPECT_EQ(Label(2), std::to_string(c.count));
        raised.clear();
        for (int p = 0; p < c.presses; ++p) {
            Press(2);
            EXPECT_EQ(Label(2), c.labels[static_cast<std::size_t>(p)]) << "press " << p;
            RunFor(0.5f);
        }
        EXPECT_EQ(static_cast<int>(raised.size()), c.events);
        const bool exhausted = c.events > 0 && c.labels.back() == "0";
        EXPECT_EQ(item->imgItem->GetColor(), exhausted ? data.gameConfig.boosterColourGrey : white);
        EXPECT_EQ(item->numGo->ActiveSelf(), !exhausted);
    }
}

// Up to 1.2 past an overshoot in 0.2 s, back to 1 in the next 0.2 s; the last use greys the button only then.
TEST_F(BoosterBar, APressSwellsTheButtonAndSettlesItBeforeItGreys) {
    ASSERT_NE(ui, nullptr);
    data.gameConfig.bossterCount = 1;
    ui->SetInfo();
    BoosterItem* item = Item(0);
    Platform::Transform* t = item->GetTransform();
    Press(0);
    float highest = 0.0f;
    for (int i = 0; i < 11; ++i) {  // 0.2 s from the click (a frame after the tap began)
        highest = std::max(highest, t->LocalScale().x);
        Frame();
    }
    EXPECT_GT(highest, 1.2f);
    EXPECT_NEAR(t->LocalScale().x, 1.2f, 1e-3f);
    EXPECT_TRUE(item->numGo->ActiveSelf()) << "greyed before the animation ended";
    RunFor(0.2f);
    EXPECT_NEAR(t->LocalScale().x, 1.0f, 1e-3f);
    EXPECT_FALSE(item->numGo->ActiveSelf());
    EXPECT_EQ(item->imgItem->GetColor(), data.gameConfig.boosterColourGrey);
}

// Once the level is won or lost the bar fires nothing and keeps its uses; the next level's set-up takes it
// back.
TEST_F(BoosterBar, APressAfterTheWinOrLossBeganUsesNothing) {
    ASSERT_NE(ui, nullptr);
    game->SetWin();
    ASSERT_EQ(game->gameState, GameState::PreGame);
    for (std::size_t i = 0; i < 3; ++i) Press(i);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(FireBalls().empty());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Label(i), "3");
    EXPECT_EQ(Item(0)->GetTransform()->LocalScale().x, 1.0f);
    game->SetGameState(GameState::InGame);
    Press(0);
    EXPECT_EQ(raised, std::vector<BoosterType>{BoosterType::Fireball});
}

}  // namespace
}  // namespace Trailblade
