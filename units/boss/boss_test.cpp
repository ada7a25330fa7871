// The shipped dragon (assets/templates/boss/dragon.json with its clips and fireball) on a flat fixture: the
// volley's targets, the fire breath's one hit on whoever stands in its area, a squad that walks out of range,
// game over, fireballs whose target is gone or that never land, and the set-up check; then on the main scene,
// the bar after each hit, the one death and the win that follows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/event/event_manager.h"
#include "game/components/game_components.h"
#include "game/data/game_data_file.h"
#include "game/flow/battle_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_manager.h"
#include "game/input/input_controller.h"
#include "game/level/level_controller.h"
#include "game/vocabulary/boss_die_event.h"
#include "game/vocabulary/game_over_event.h"
#include "platform/anim/animator_controller.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/assets/scene_manager.h"
#include "platform/headless/headless_runner.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/random/random.h"
#include "platform/scene/engine.h"
#include "platform/ui/rect_transform.h"
#include "ui/effects/effect_controller.h"
#include "ui/panel/screen_hooks.h"
#include "ui/screens/dragon_hp.h"
#include "ui/screens/top_panel.h"
#include "ui/screens/ui_main_manager.h"
#include "ui/screens/win_ui.h"
#include "units/boss/boss.h"
#include "units/boss/boss_attack_event.h"
#include "units/boss/fireball_dragon.h"
#include "units/hero/hero.h"
#include "units/hero/hero_test_rig.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector3;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kHeroHp = 1000;
constexpr int kFireball = 20;
constexpr int kBreath = 15;

struct BossDeaths {
    BossDeaths() { EventManager::Instance().AddListener(this, &BossDeaths::On); }
    ~BossDeaths() { EventManager::Instance().RemoveListener(this, &BossDeaths::On); }
    void On(const BossDieEvent&) { ++count; }
    int count = 0;
};

// A 40 x 40 ground named "Plane", the flow's game controller and input controller (the boss asks the input
// controller about the squad), the game data with the shipped fireball, and the shipped dragon at the origin
// facing -z. Heroes have 1000 hit points and an attack range too short to reach the dragon.
struct DragonFixture : ::testing::Test {
    DragonFixture() {
        RegisterGameComponents();
        Platform::ProjectSettings::Load();  // the layer names the templates use
        Platform::Random::InitState(7);
        for (int k = 1; k <= 5; ++k) data.heroDatas.heroDatas.push_back({k, kHeroHp, 1, 1, 3.0f, 0.2f});
        TestRig::AddDataParts(data, engine);
        data.gameConfig.BossHp = 1000;
        data.gameConfig.fireballDragonDamage = kFireball;
        data.gameConfig.fireSpreadDamage = kBreath;
        data.objectPooler.fireballDragonPrefab = Platform::Resources::Load("bullets/dragon_fireball");
        GameData::SetCurrent(&data);

        SceneObject* ground = engine.CreateObject("Plane");
        ground->GetTransform()->SetPosition({0, -0.25f, 0});
        ground->AddComponent<Platform::BoxCollider>()->SetSize({40, 0.5f, 40});
        SceneObject* flow = engine.CreateObject("Game");
        game = flow->AddComponent<GameController>();
        input = engine.CreateObject("Input")->AddComponent<InputController>();
        game->inputController = input;
        SceneObject* source = Platform::Resources::Load("boss/dragon");
        if (source != nullptr) boss = engine.Instantiate(source)->GetComponent<Boss>();
    }
    ~DragonFixture() override { GameData::SetCurrent(nullptr); }

    Hero* MakeHero(HeroType type, const Vector3& at) {
        SceneObject* o = engine.CreateObject(std::string("hero ") + std::to_string(static_cast<int>(type)));
        o->GetTransform()->SetPosition(at);
        Hero* hero = o->AddComponent<Hero>();
        hero->heroType = type;
        TestRig::AddParts(*hero, TestRig::Live(engine));
        return hero;
    }
    // Heroes at `spots`, the first `squad` of them the squad in that order; one frame runs first.
    std::vector<Hero*> MakeSquad(const std::vector<Vector3>& spots, std::size_t squad) {
        std::vector<Hero*> heroes;
        for (std::size_t i = 0; i < spots.size(); ++i)
            heroes.push_back(MakeHero(static_cast<HeroType>(i + 1), spots[i]));
        engine.Frame(kStep);
        std::vector<Ref<Hero>> list(heroes.begin(), heroes.begin() + static_cast<std::ptrdiff_t>(squad));
        input->SetHeroInit(list);
        for (std::size_t i = squad; i < heroes.size(); ++i) heroes[i]->SetInfo();
        return heroes;
    }

    // One frame; a fireball that appeared in it is recorded by the squad index of the hero it is aimed at
    // (-1 for none).
    void Frame() {
        engine.Frame(kStep);
        std::vector<FireballDragon*> flying;
        engine.FindObjectsOfType(flying);
        for (const FireballDragon* f : flying) {
            if (std::find(seen.begin(), seen.end(), f->InstanceId()) != seen.end()) continue;
            seen.push_back(f->InstanceId());
            int at = -1;
            for (std::size_t i = 0; i < input->heros.size(); ++i)
                if (const Hero* h = input->heros[i].Get();
                    h != nullptr && glm::distance(h->GetTransform()->Position(), boss->targetPos) < 1e-4f)
                    at = static_cast<int>(i);
            thrown.push_back(at);
        }
    }
    void Run(float seconds) {
        for (int i = static_cast<int>(seconds / kStep + 0.5f); i > 0; --i) Frame();
    }
    // Frames until `done`, at most `seconds`; false when it never came.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = static_cast<int>(seconds / kStep); i > 0; --i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    // A fresh dragon, and no heroes or fireballs left from before.
    void Reset() {
        std::vector<SceneObject*> gone;
        for (SceneObject* o : engine.Roots())
            if (o->GetComponent<Hero>() != nullptr || o->GetComponent<FireballDragon>() != nullptr ||
                o->GetComponent<Boss>() != nullptr)
                gone.push_back(o);
        for (SceneObject* o : gone) engine.DestroyImmediate(o);
        input->heros.clear();
        seen.clear();
        thrown.clear();
        boss = engine.Instantiate(Platform::Resources::Load("boss/dragon"))->GetComponent<Boss>();
    }
    bool Breathing() const { return boss->animator->IsInState("Atk2"); }

    Platform::LogCapture quiet;  // no effect templates here: spawning them only logs
    Platform::Engine engine;
    GameData data;
    GameController* game = nullptr;
    InputController* input = nullptr;
    Boss* boss = nullptr;
    std::vector<int> seen;    // fireballs' instance ids
    std::vector<int> thrown;  // the squad index each fireball was aimed at, in throwing order
};

TEST_F(DragonFixture, EachVolleyThrowsAtTheSquadInListOrderTheSpareOnesAtTheLast) {
    struct Case {
        std::size_t squad;
        std::vector<int> firstTwoVolleys;
    };
    const Case cases[] = {
        {1, {0, 0, 0, 0, 0, 0}},
        {2, {0, 1, 1, 0, 1, 1}},
        {3, {0, 1, 2, 0, 1, 2}},
        {5, {0, 1, 2, 0, 1, 2}},
    };
    const std::vector<Vector3> spots = {{-3, 0, -5}, {0, 0, -5.5f}, {3, 0, -5}, {-5, 0, -3}, {5, 0, -3}};
    ASSERT_NE(boss, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("squad of " + std::to_string(c.squad));
        Reset();
        MakeSquad({spots.begin(), spots.begin() + static_cast<std::ptrdiff_t>(c.squad)}, c.squad);
        bool breathed = false;
        const Hero* breathTarget = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                if (!breathed && thrown.size() == 3 && Breathing()) {
                    breathed = true;
                    breathTarget = boss->targetAtk.Get();
                }
                return thrown.size() >= 6;
            },
            25.0f))
            << thrown.size() << " thrown";
        EXPECT_EQ(thrown, c.firstTwoVolleys);
        EXPECT_TRUE(breathed);  // between the volleys, once the third fireball has flown
        const auto& squad = input->heros;
        EXPECT_TRUE(std::any_of(squad.begin(), squad.end(), [&](const Ref<Hero>& h) {
            return h.Get() == breathTarget;
        })) << "the breath is aimed at a hero of the squad";
    }
}

TEST_F(DragonFixture, TheBreathBurnsOnceWhoeverStandsInItsAreaAndNobodyElse) {
    ASSERT_NE(boss, nullptr);
    // Two of the squad in front of the dragon, whichever it turns to; a third hero at its side is in range
    // but not in the squad, so the breath is never aimed at it.
    const std::vector<Hero*> heroes = MakeSquad({{0, 0, -5}, {1, 0, -5.5f}, {-6.5f, 0, 1}}, 2);
    ASSERT_TRUE(RunUntil([&] { return Breathing(); }, 12.0f));
    std::vector<int> before;
    for (const Hero* h : heroes) before.push_back(h->Hp);
    std::vector<int> changes(heroes.size(), 0);
    std::vector<int> last = before;
    float firstBurn = -1.0f;
    float t = 0.0f;
    while (Breathing() && t < 5.0f) {
        Frame();
        t += kStep;
        for (std::size_t i = 0; i < heroes.size(); ++i)
            if (heroes[i]->Hp != last[i]) {
                ++changes[i];
                last[i] = heroes[i]->Hp;
                if (firstBurn < 0.0f) firstBurn = t;
            }
    }
    EXPECT_EQ(before[0] - heroes[0]->Hp, kBreath);
    EXPECT_EQ(before[1] - heroes[1]->Hp, kBreath);
    EXPECT_EQ(heroes[2]->Hp, before[2]);
    EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));
    // The breath starts 0.5 s into its clip and burns 0.2 s later.
    EXPECT_NEAR(firstBurn, 0.7f, 0.1f);
}

TEST_F(DragonFixture, ABossKilledWhileItsBreathIsPendingBurnsNobody) {
    ASSERT_NE(boss, nullptr);
    BossDeaths deaths;
    const std::vector<Hero*> heroes = MakeSquad({{0, 0, -5}}, 1);
    ASSERT_TRUE(
        RunUntil([&] { return Breathing() && boss->animator->NormalizedTime() * 2.4f > 0.55f; }, 12.0f));
    const int hp = heroes[0]->Hp;
    boss->TakeDamage(INT_MAX);  // far more than it has: no wrap, one death
    boss->TakeDamage(INT_MAX);
    EXPECT_EQ(boss->Hp, 0);
    Run(1.0f);
    EXPECT_EQ(heroes[0]->Hp, hp);
    EXPECT_EQ(deaths.count, 1);
}

TEST_F(DragonFixture, ASquadThatLeavesDuringAVolleyGetsNoBreathAndAFreshVolleyWhenBack) {
    ASSERT_NE(boss, nullptr);
    const std::vector<Hero*> heroes = MakeSquad({{0, 0, -5}, {2, 0, -5}}, 2);
    ASSERT_TRUE(RunUntil([&] { return thrown.size() == 1; }, 3.0f));
    for (Hero* h : heroes) h->GetTransform()->SetPosition(h->GetTransform()->Position() + Vector3(0, 0, -20));
    bool breathed = false;
    RunUntil([&] { return (breathed = breathed || Breathing()); }, 8.0f);
    EXPECT_FALSE(breathed);
    EXPECT_EQ(thrown, (std::vector<int>{0, 1, 1}));  // the volley finishes at where they stood
    EXPECT_FALSE(boss->crtAtk.IsRunning());          // the cycle ended after the pause
    for (Hero* h : heroes) h->GetTransform()->SetPosition(h->GetTransform()->Position() + Vector3(0, 0, 20));
    ASSERT_TRUE(RunUntil([&] { return thrown.size() == 4; }, 3.0f));
    EXPECT_EQ(thrown.back(), 0);
}

TEST_F(DragonFixture, GameOverStopsTheDragonForGood) {
    ASSERT_NE(boss, nullptr);
    MakeSquad({{0, 0, -5}}, 1);
    ASSERT_TRUE(RunUntil([&] { return boss->animator->IsInState("Atk1"); }, 2.0f));
    EventManager::Instance().Raise(GameOverEvent{});
    const std::size_t count = thrown.size();
    Run(12.0f);  // the hero stays in range
    EXPECT_EQ(thrown.size(), count);
    EXPECT_FALSE(boss->crtAtk.IsRunning());
    EXPECT_TRUE(boss->animator->IsInState("Dance"));
}

TEST_F(DragonFixture, AFireballLandsWhereItWasAimedAndNeverFliesForEver) {
    ASSERT_NE(boss, nullptr);
    // Far from the dragon's range: only the fireballs thrown here act.
    const std::vector<Hero*> heroes = MakeSquad({{14, 0, 14}, {15, 0, 14.5f}}, 2);
    const auto throwAt = [&](const Vector3& from, const Vector3& to) {
        FireballDragon* f = data.objectPooler.SpawnFireBallDragon(from, nullptr);
        f->SetInfo(to - from);
        return Ref<FireballDragon>(f);
    };
    // The target is destroyed in flight: the fireball still lands there, blasts once and burns who is near.
    const Ref<FireballDragon> ball = throwAt({14, 2, 10}, {14, 0, 14});
    engine.DestroyImmediate(heroes[0]->GetSceneObject());
    ASSERT_TRUE(RunUntil([&] { return !ball; }, 3.0f));
    EXPECT_EQ(heroes[1]->Hp, kHeroHp - kFireball);
    // Thrown at the sky: gone 5 s later.
    const Ref<FireballDragon> lost = throwAt({0, 2, 0}, {0, 10, 5});
    Run(4.9f);
    EXPECT_TRUE(lost);
    Run(0.2f);
    EXPECT_FALSE(lost);
}

TEST_F(DragonFixture, TheBarShowsWhenTheSensorSeesHeroesOrTheLeadComesNear) {
    ASSERT_NE(boss, nullptr);
    const ScreenHooks saved = ScreenHooks::Get();
    ScreenHooks::Get().gameConfig = [this] { return &data.gameConfig; };
    UIMainManager* ui =
        engine.Instantiate(Platform::Resources::Load("ui/InLevelUI"))->GetComponent<UIMainManager>();
    ASSERT_NE(ui, nullptr);
    SceneObject* bar = ui->topPanel->dragonHp->GetSceneObject();
    struct Case {
        float range;                 // of the dragon's range sensor
        std::vector<Vector3> squad;  // the lead first
        bool shown;
    };
    const Case cases[] = {
        {8.0f, {{0, 0, -7}}, true},               // seen by the sensor
        {0.0f, {{0, 0, -3}}, true},               // the lead within 3.5, the sensor sees nobody
        {0.0f, {{0, 0, -4}}, false},              // too far for either
        {0.0f, {{0, 0, -6}, {0, 0, -2}}, false},  // only the lead counts, not the nearest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("range " + std::to_string(c.range) + ", lead at " + std::to_string(c.squad[0].z));
        Reset();
        MakeSquad(c.squad, c.squad.size());
        ui->SetInfo();  // a level load hides the bar
        ASSERT_FALSE(bar->ActiveSelf());
        boss->rangeSensor->SetRange(c.range);
        Run(0.5f);
        EXPECT_EQ(bar->ActiveSelf(), c.shown);
    }
    ScreenHooks::Get() = saved;
}

// What each case breaks in a copy of the shipped dragon, and the start of the one line that refuses it.
TEST_F(DragonFixture, ABrokenDragonIsRefusedNamingTheField) {
    ASSERT_NE(boss, nullptr);
    const auto controller = [](const std::string& atk1Events, const std::string& atk1Exit) {
        return Platform::AnimatorController::Parse(R"({
  "triggers": ["Idle", "Atk1", "Atk2", "Dance"],
  "states": [
    {"name": "Idle", "clip": {"duration": 1, "loop": true}},
    {"name": "Atk1", "clip": {"duration": 1, "events": [)" +
                                                       atk1Events + R"(]}},
    {"name": "Atk2", "clip": {"duration": 1, "events": [{"time": 0.5, "name": "OnAttackFireSpread"}]}},
    {"name": "Dance", "clip": {"duration": 1, "loop": true}}
  ],
  "transitions": [
    {"from": "*", "to": "Idle", "trigger": "Idle"},
    {"from": "*", "to": "Atk1", "trigger": "Atk1"},
    {"from": "*", "to": "Atk2", "trigger": "Atk2"},
    {"from": "Atk1", "to": "Idle", "exitTime": )" + atk1Exit +
                                                       R"(}
  ]
})",
                                                   "broken.controller.json");
    };
    const std::string complete = R"({"time": 1, "name": "OnAttackFireballComplete"})";
    struct Case {
        const char* what;
        std::function<void(Boss&)> breakIt;
        const char* problem;
    };
    const Case cases[] = {
        {"shipped", [](Boss&) {}, ""},
        {"no range sensor", [](Boss& b) { b.rangeSensor = nullptr; },
         "Boss.rangeSensor: expected a RangeSensor"},
        {"no breath area", [](Boss& b) { b.FOVSensorTrigger = nullptr; },
         "Boss.FOVSensorTrigger: expected a TriggerSensor"},
        {"breath area without a volume",
         [](Boss& b) {
             Platform::DestroyImmediate(b.FOVSensorTrigger->GetComponent<Platform::BoxCollider>());
         },
         "Boss.FOVSensorTrigger: expected a collider giving its volume"},
        {"no mouth", [](Boss& b) { b.posFire = nullptr; }, "Boss.posFire: expected a node"},
        {"no centre", [](Boss& b) { b.centerTrans = nullptr; }, "Enemy.centerTrans"},
        {"no event receiver",
         [](Boss& b) { Platform::DestroyImmediate(b.animator->GetComponent<BossAttackEvent>()); },
         "Boss.animator: expected a BossAttackEvent"},
        {"throw clip without its end",
         [&](Boss& b) { b.animator->controller.Set("broken", controller("", "1")); },
         "Boss.animator: expected state \"Atk1\" (trigger \"Atk1\") to fire OnAttackFireballComplete, found "
         "clip"},
        {"throw clip left before its end",
         [&](Boss& b) { b.animator->controller.Set("broken", controller(complete, "0.5")); },
         "Boss.animator: expected state \"Atk1\" (trigger \"Atk1\") to fire OnAttackFireballComplete, found "
         "it left"},
        {"breath clip without its end",
         [&](Boss& b) { b.animator->controller.Set("broken", controller(complete, "1")); },
         "Boss.animator: expected state \"Atk2\" (trigger \"Atk2\") to fire "
         "OnAttackFireSpreadCompleteAnimation"},
        {"no hit points", [&](Boss&) { data.gameConfig.BossHp = 0; },
         "Boss.Hp: expected gameConfig.BossHp above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.gameConfig.BossHp = 1000;
        SceneObject* copy = engine.Instantiate(Platform::Resources::Load("boss/dragon"));
        Boss* b = copy->GetComponent<Boss>();
        c.breakIt(*b);
        std::string problem;
        const bool ok = b->CheckSetup(problem);
        EXPECT_EQ(ok, std::string(c.problem).empty());
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
        engine.DestroyImmediate(copy);
    }
}

// The main scene as the program loads it, level 0 with the shipped dragon.
class DragonOnTheMainScene : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Platform::ProjectSettings::Load();
        dir = std::filesystem::temp_directory_path() /
              ("tb_dragon_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));  // tests run in parallel, several builds at once
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Platform::PlayerPrefs::SetDirectory(dir);
    }
    void TearDown() override {
        Platform::PlayerPrefs::SetDirectory({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    Platform::Engine engine;
    Platform::HeadlessRunner runner{engine};
};

TEST_F(DragonOnTheMainScene, EachHitShortensTheBarAndTheKillingOneWinsOnce) {
    BossDeaths deaths;
    GameData data;
    ASSERT_TRUE(GameDataFile::Load(GameDataFile::DefaultAsset, data));
    const int full = data.gameConfig.BossHp;
    ASSERT_GT(full, 4);
    GameManager::ProvideGameData(std::move(data));
    ASSERT_TRUE(Platform::SceneManager::LoadScene("Main"));
    runner.RunFrames(3);
    GameController* game = GameController::Instance();
    ASSERT_NE(game, nullptr);
    LevelController* level = game->battleController->levelController.Get();
    ASSERT_NE(level, nullptr);
    Boss* boss = level->GetSceneObject()->GetComponentInChildren<Boss>();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->animator->GetComponent<BossAttackEvent>(), nullptr);  // the shipped dragon
    EXPECT_EQ(boss->Hp, full);
    DragonHp* bar = UIMainManager::Instance()->topPanel->dragonHp.Get();
    ASSERT_NE(bar, nullptr);
    const auto width = [&] { return bar->dragonHp->Rect().width; };
    EXPECT_FLOAT_EQ(width(), 594.0f);

    // A quarter of its hit points a hit: three quarters, half, a quarter of the bar; then far too much.
    const int quarter = full / 4;
    for (int hit = 1; hit <= 3; ++hit) {
        boss->TakeDamage(quarter);
        EXPECT_EQ(boss->Hp, full - hit * quarter);
        EXPECT_NEAR(width(), 594.0f * static_cast<float>(full - hit * quarter) / static_cast<float>(full),
                    1e-3f);
        EXPECT_FLOAT_EQ(bar->dragonHp->Rect().height, 39.0f);
        EXPECT_EQ(game->gameState, GameState::InGame);
    }
    const Ref<Boss> alive(boss);
    boss->TakeDamage(INT_MAX);
    boss->TakeDamage(1);  // the same frame, before it is gone
    EXPECT_FLOAT_EQ(width(), 0.0f);
    EXPECT_EQ(deaths.count, 1);
    EXPECT_EQ(game->gameState, GameState::PreGame);
    EXPECT_TRUE(game->effectController->IsPlaying());  // the celebration
    runner.RunFrames(1);
    EXPECT_FALSE(alive);  // removed at once
    WinUI* win = UIMainManager::Instance()->winUI.Get();
    ASSERT_NE(win, nullptr);
    runner.RunFrames(5 * 60 + 10);
    EXPECT_TRUE(win->IsVisible());
    EXPECT_EQ(deaths.count, 1);
}

}  // namespace
}  // namespace Trailblade
