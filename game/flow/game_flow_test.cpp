// The flow on a small fixture: a game manager, a game controller and a battle controller whose level
// templates are built here (heroes only), so each case shows one rule of loading, winning and losing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/event/event_manager.h"
#include "game/components/game_components.h"
#include "game/flow/battle_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_manager.h"
#include "game/level/level_controller.h"
#include "game/vocabulary/boss_die_event.h"
#include "game/vocabulary/game_over_event.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"
#include "ui/screens/ui_main_manager.h"
#include "ui/screens/win_ui.h"
#include "units/hero/hero.h"
#include "units/hero/hero_test_rig.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;
using Platform::Engine;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::PlayerPrefs;
using Platform::SceneObject;

constexpr float kStep = 1.0f / 60.0f;

// Counts GameOverEvents while it lives.
struct GameOverCounter {
    GameOverCounter() { EventManager::Instance().AddListener(this, &GameOverCounter::On); }
    ~GameOverCounter() { EventManager::Instance().RemoveListener(this, &GameOverCounter::On); }
    void On(const GameOverEvent&) { ++count; }
    int count = 0;
};

class FlowTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Platform::Time::Reset();
        dir = std::filesystem::temp_directory_path() /
              ("tb_flow_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));  // tests run in parallel, several builds at once
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        PlayerPrefs::SetDirectory(dir);
    }
    void TearDown() override {
        GameManager::SetLevelForThisRun(std::nullopt);
        PlayerPrefs::SetDirectory({});
        std::filesystem::remove_all(dir);
    }

    // A dormant level template with `heroes` heroes (and one object that is no hero when `stray`).
    LevelController* MakeLevel(const std::string& name, int heroes, bool stray = false) {
        SceneObject* root = engine.CreateTemplateObject(name);
        LevelController* level = root->AddComponent<LevelController>();
        SceneObject* ground = engine.CreateTemplateObject("Plane", root->GetTransform());
        ground->GetTransform()->SetLocalScale({10.0f, 0.2f, 10.0f});
        ground->AddComponent<Platform::BoxCollider>();
        SceneObject* parent = engine.CreateTemplateObject("Heroes", root->GetTransform());
        level->heroParent = parent;
        for (int i = 0; i < heroes; ++i) {
            SceneObject* o = engine.CreateTemplateObject("Hero " + std::to_string(i), parent->GetTransform());
            Hero* hero = o->AddComponent<Hero>();
            hero->heroType = static_cast<HeroType>(i % 5 + 1);
            TestRig::AddParts(*hero, TestRig::Dormant(engine));  // what a hero needs to be set up
        }
        if (stray) engine.CreateTemplateObject("Rock", parent->GetTransform());
        return level;
    }

    static Hero* HeroAt(LevelController* level, int index) {
        return level->heroParent->GetTransform()->GetChild(index)->GetSceneObject()->GetComponent<Hero>();
    }
    static LevelController* SameKind(LevelController* level) {
        HeroAt(level, 2)->heroType = HeroAt(level, 0)->heroType;
        return level;
    }
    static LevelController* Assasins(LevelController* level) {
        HeroAt(level, 0)->heroType = HeroType::Assasin;
        return level;
    }
    static LevelController* NoKind(LevelController* level) {
        HeroAt(level, 1)->heroType = HeroType::None;
        return level;
    }

    // The flow's three components on one object, with the given templates; the first frame has not run.
    void MakeGame(const std::vector<LevelController*>& templates) {
        GameData data;
        data.heroDatas.heroDatas.resize(5);  // a row per kind
        TestRig::AddDataParts(data, engine);
        GameManager::ProvideGameData(std::move(data));
        SceneObject* o = engine.CreateObject("Game");
        manager = o->AddComponent<GameManager>();
        battle = o->AddComponent<BattleController>();
        for (std::size_t i = 0; i < templates.size(); ++i) {
            battle->levelNames.push_back("level_" + std::to_string(i));
            battle->levels.emplace_back(templates[i]);
        }
        game = o->AddComponent<GameController>();
        game->battleController = battle;
    }
    void MakeGame() { MakeGame({MakeLevel("One", 1), MakeLevel("Three", 3), MakeLevel("Five", 5)}); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds / kStep + 0.5f)); }
    // The level in the scene, and the template it was copied from (by its name).
    LevelController* Level() const { return battle->levelController.Get(); }
    std::string LevelName() const { return Level() != nullptr ? Level()->GetSceneObject()->Name() : ""; }
    int LevelNumber() const { return manager->PlayerProfile().GameLevel(); }

    std::filesystem::path dir;
    Engine engine;
    GameManager* manager = nullptr;
    BattleController* battle = nullptr;
    GameController* game = nullptr;
};

TEST(TemplateIndexTest, WrapsByTheFlooredRemainder) {
    struct Case {
        int levelNumber, count, index;
    };
    for (const Case& c : std::vector<Case>{{0, 5, 0},
                                           {7, 5, 2},
                                           {9, 10, 9},
                                           {10, 10, 0},
                                           {23, 10, 3},
                                           {-1, 3, 2},  // PreviousLevel() at 0 plays the last template
                                           {-3, 3, 0},
                                           {-4, 3, 2},
                                           {INT_MIN, 3, 1},
                                           {INT_MAX, 3, 1},
                                           {5, 1, 0},
                                           {0, 0, -1}}) {  // no template at all
        SCOPED_TRACE(std::to_string(c.levelNumber) + " of " + std::to_string(c.count));
        EXPECT_EQ(BattleController::TemplateIndex(c.levelNumber, c.count), c.index);
    }
}

// Start-up: one frame to the load routine, one more to the level; then it is playable and the squad
// gathered in the order of the hero parent's children.
// Units reach the data through GameData::Current(); a manager torn down with its engine (no hooks run then)
// must not leave it pointing at freed data for the next engine of the process.
TEST_F(FlowTest, TheDataStopsBeingCurrentWhenItsManagerGoesWithItsEngine) {
    {
        Engine other;
        GameManager::ProvideGameData(GameData{});
        auto* held = other.CreateObject("Game")->AddComponent<GameManager>();
        other.Frame(kStep);
        EXPECT_EQ(GameData::Current(), &held->gameData);
    }
    EXPECT_EQ(GameData::Current(), nullptr);
}

TEST_F(FlowTest, StartCreatesTheLevelOfTheStoredNumber) {
    PlayerPrefs::SetInt("g_l", 5);  // 5 mod 3: the third template
    PlayerPrefs::Save();
    MakeGame();
    LogCapture log;
    Run(1);
    EXPECT_EQ(Level(), nullptr);
    Run(1);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(LevelName(), "Five");
    EXPECT_FALSE(Level()->GetSceneObject()->IsTemplate());
    ASSERT_EQ(Level()->heros.size(), 5u);
    EXPECT_EQ(Level()->heros[0]->GetSceneObject()->Name(), "Hero 0");
    EXPECT_EQ(Level()->heros[4]->GetSceneObject()->Name(), "Hero 4");
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"Create Level!"});
    EXPECT_EQ(game->gameState, GameState::InGame);
    EXPECT_TRUE(game->LevelPlayable());
    EXPECT_NE(game->levelData, nullptr);
}

// Next, retry and previous: the number moves as asked, the old copy is gone and a fresh one is there.
TEST_F(FlowTest, NextRetryAndPreviousReplaceTheLevel) {
    MakeGame();
    Run(3);
    enum class Action { Next, Retry, Previous };
    struct Step {
        Action action;
        int levelNumber;
        const char* levelName;
    };
    for (const Step& s : std::vector<Step>{{Action::Next, 1, "Three"},
                                           {Action::Next, 2, "Five"},
                                           {Action::Next, 3, "One"},  // wraps, the number grows
                                           {Action::Retry, 3, "One"},
                                           {Action::Previous, 2, "Five"}}) {
        SCOPED_TRACE(s.levelName);
        const Platform::Ref<LevelController> old = Level();
        game->gameState = GameState::PreGame;
        if (s.action == Action::Next)
            game->NextLevel();
        else if (s.action == Action::Retry)
            game->LoadLevel();
        else
            game->PreviousLevel();
        EXPECT_EQ(LevelNumber(), s.levelNumber);
        EXPECT_EQ(game->gameState, GameState::InGame);
        EXPECT_FALSE(game->LevelPlayable());
        Run(3);
        EXPECT_FALSE(old);  // destroyed, not reused
        EXPECT_NE(Level(), old.Get());
        EXPECT_EQ(LevelName(), s.levelName);
        EXPECT_TRUE(game->LevelPlayable());
    }
}

// Two requests in one frame (two buttons, a retry and a next) leave one level in the scene, the last asked.
TEST_F(FlowTest, TwoLoadsInOneFrameMakeOneLevel) {
    MakeGame();
    Run(3);
    game->LoadLevel();
    game->NextLevel();
    Run(3);
    std::vector<LevelController*> levels;
    engine.FindObjectsOfType(levels);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0], Level());
    EXPECT_EQ(LevelName(), "Three");
}

// The power-up raises the shared rows of the squad's kinds; whatever the heroes added goes with their level:
// the next level starts from the data values, even after two power-ups that were still running.
TEST_F(FlowTest, PowerUpBonusesDoNotOutliveTheirLevel) {
    MakeGame({MakeLevel("Three", 3), MakeLevel("Five", 5)});
    Run(3);
    GameData& data = *GameData::Current();
    data.gameConfig.DamagePowerUp = 9;
    data.gameConfig.heroPowerUpTime = 60.0f;
    for (int k = 0; k < 5; ++k) data.heroDatas.heroDatas[static_cast<std::size_t>(k)].ATK = 10 * (k + 1);
    // As the input controller hands the squad over and then the power-up booster, to every hero.
    for (const Platform::Ref<Hero>& hero : Level()->heros) hero->SetInfo();
    const auto powerUp = [&] {
        for (const Platform::Ref<Hero>& hero : Level()->heros) hero->SetPowerUp();
    };
    powerUp();
    Run(30);
    powerUp();
    // The first level's three heroes are kinds 1, 2, 3: each row holds its two bonuses.
    const std::vector<int> powered = {28, 38, 48, 40, 50};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(data.heroDatas.heroDatas[static_cast<std::size_t>(k)].ATK, powered[k]);
    game->NextLevel();
    Run(3);
    ASSERT_EQ(LevelName(), "Five");
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(data.heroDatas.heroDatas[static_cast<std::size_t>(k)].ATK, 10 * (k + 1)) << "row " << k;
    for (const Platform::Ref<Hero>& hero : Level()->heros) EXPECT_FALSE(hero->IsPowerUp);
}

TEST_F(FlowTest, PreviousLevelAtZeroPlaysTheLastTemplate) {
    MakeGame();
    Run(3);
    game->PreviousLevel();
    Run(3);
    EXPECT_EQ(LevelNumber(), -1);
    EXPECT_EQ(LevelName(), "Five");
}

// The first sequence holds: a boss death after the last hero's gives no win, a hero loss after the boss's
// no lose, and each play reports one outcome.
TEST_F(FlowTest, WinAndLoseInOnePlayKeepTheFirst) {
    MakeGame();
    Run(2);  // playable from the end of the second frame
    GameOverCounter over;
    std::vector<GameController::LevelOutcome> outcomes;
    game->onLevelOutcome = [&](const GameController::LevelOutcome& o) { outcomes.push_back(o); };

    Run(30);
    EventManager::Instance().Raise(BossDieEvent{});
    EXPECT_EQ(game->gameState, GameState::PreGame);
    game->SetLose();
    EventManager::Instance().Raise(BossDieEvent{});
    RunSeconds(6.0f);
    EXPECT_EQ(over.count, 0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].won);
    EXPECT_EQ(outcomes[0].levelNumber, 0);
    EXPECT_EQ(outcomes[0].frames, 30);

    game->LoadLevel();
    Run(3);
    game->SetLose();
    EXPECT_EQ(over.count, 1);  // raised at once
    EventManager::Instance().Raise(BossDieEvent{});
    game->SetWin();
    game->SetLose();
    RunSeconds(6.0f);
    EXPECT_EQ(over.count, 1);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_FALSE(outcomes[1].won);
}

// A load during a sequence's wait ends the sequence: its screen is never asked for over the next level.
TEST_F(FlowTest, ALoadEndsASequenceStillWaiting) {
    ASSERT_NE(engine.Instantiate(Platform::Resources::Load("ui/InLevelUI")), nullptr);
    MakeGame();
    Run(3);
    ASSERT_NE(UIMainManager::Instance(), nullptr);
    WinUI* win = UIMainManager::Instance()->winUI.Get();
    ASSERT_NE(win, nullptr);
    game->SetWin();
    RunSeconds(1.0f);
    game->LoadLevel();
    RunSeconds(6.0f);
    EXPECT_FALSE(win->IsVisible());
    EXPECT_EQ(game->gameState, GameState::InGame);
    EXPECT_TRUE(game->LevelPlayable());
}

// Between a load request and the new level (two frames) nothing can be won or lost.
TEST_F(FlowTest, ALevelStillLoadingCannotEnd) {
    MakeGame();
    Run(3);
    GameOverCounter over;
    game->LoadLevel();
    EventManager::Instance().Raise(BossDieEvent{});
    game->SetLose();
    EXPECT_EQ(game->gameState, GameState::InGame);
    EXPECT_EQ(over.count, 0);
    Run(3);
    game->SetLose();
    EXPECT_EQ(over.count, 1);
}

// A level that cannot be set up is refused with one line naming it, and the game stays where it was.
TEST_F(FlowTest, ABrokenLevelIsRefusedAndTheGameKeepsItsState) {
    struct Case {
        const char* what;
        LevelController* next;  // template 1
        const char* error;
        std::size_t statsRows = 5;
    };
    MakeGame({MakeLevel("One", 1), nullptr});
    Run(3);
    const std::vector<Case> cases = {
        {"missing", nullptr, "Level 1 (levels/level_1) cannot be created: its template is missing"},
        {"no hero", MakeLevel("Empty", 0),
         "Level 1 (levels/level_1) cannot be created: it holds 0 heroes, a level needs 1 to 5"},
        {"six heroes", MakeLevel("Six", 6),
         "Level 1 (levels/level_1) cannot be created: it holds 6 heroes, a level needs 1 to 5"},
        {"a hero of no kind", NoKind(MakeLevel("Nobody", 2)),
         "Level 1 (levels/level_1) cannot be created: Heroes/Hero 1: Hero.heroType: expected one of the five "
         "kinds, found 0"},
        {"a kind without its stats row", Assasins(MakeLevel("Lonely", 1)),
         "Level 1 (levels/level_1) cannot be created: Heroes/Hero 0: Hero.heroType: expected row 4 in "
         "heroDatas, "
         "found 4 rows",
         4},
        {"a child that is no hero", MakeLevel("Stray", 2, true),
         "Level 1 (levels/level_1) cannot be created: it holds 2 heroes and a child of its hero parent that "
         "is no hero, a level needs 1 to 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battle->levels[1] = c.next;
        GameData::Current()->heroDatas.heroDatas.resize(c.statsRows);
        const Platform::Ref<LevelController> before = Level();
        game->gameState = GameState::PreGame;
        LogCapture log;
        game->NextLevel();
        Run(3);
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.error});
        EXPECT_TRUE(log.Texts(LogLevel::Info).empty());  // no "Create Level!"
        EXPECT_EQ(LevelNumber(), 0);
        EXPECT_EQ(game->gameState, GameState::PreGame);
        EXPECT_EQ(Level(), before.Get());
        EXPECT_TRUE(before);
    }
    // Two heroes of one kind share a level (and their stats row): not a broken level.
    battle->levels[1] = SameKind(MakeLevel("Twins", 3));
    game->gameState = GameState::PreGame;
    LogCapture log;
    game->NextLevel();
    Run(3);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    EXPECT_EQ(LevelNumber(), 1);
}

// The profile is saved on pause and on quit, never on a level change; a resume saves nothing.
TEST_F(FlowTest, TheProfileIsSavedOnPauseAndQuitOnly) {
    MakeGame();
    Run(3);
    const auto stored = [] {
        PlayerPrefs::Reload();
        return PlayerPrefs::GetInt("g_l");
    };
    game->NextLevel();
    game->NextLevel();
    Run(3);
    EXPECT_EQ(stored(), 0);  // a kill now keeps the old value
    engine.NotifyApplicationPause(true);
    EXPECT_EQ(stored(), 2);
    game->NextLevel();
    engine.NotifyApplicationPause(false);
    EXPECT_EQ(stored(), 2);
    LogCapture log;
    engine.NotifyApplicationQuit();
    EXPECT_EQ(stored(), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "---------------OnApplicationQuit"));
}

// --level N plays that number this run; saves keep the stored number and the rest of the profile.
TEST_F(FlowTest, ALevelForThisRunLeavesTheStoredNumber) {
    PlayerPrefs::SetInt("g_l", 1);
    PlayerPrefs::SetInt("gold", 250);
    PlayerPrefs::Save();
    GameManager::SetLevelForThisRun(2);
    MakeGame();
    Run(3);
    EXPECT_EQ(LevelNumber(), 2);
    EXPECT_EQ(LevelName(), "Five");
    manager->PlayerProfile().AddGold(5);
    engine.NotifyApplicationQuit();
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("g_l"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 255);
    EXPECT_EQ(LevelNumber(), 2);
}

// A destroyed game controller hears no more boss deaths (its listener was never removed by hand).
TEST_F(FlowTest, ADestroyedControllerIsNotCalled) {
    MakeGame();
    Run(3);
    std::vector<GameController::LevelOutcome> outcomes;
    game->onLevelOutcome = [&](const GameController::LevelOutcome& o) { outcomes.push_back(o); };
    engine.DestroyImmediate(game);
    EventManager::Instance().Raise(BossDieEvent{});
    Run(1);
    EXPECT_TRUE(outcomes.empty());
}

}  // namespace
}  // namespace Trailblade
