// Every shipped level played from the main scene, headless, as a player would: the input scripts under
// tests/plays are strokes on world points (projected through the main camera when played), fed from the
// program's first frame exactly as `trailblade --headless --level N --replay tests/plays/<play>.json` does.
// A careful play of each level leads the squad past the soldiers and traps, opens the way and kills the
// dragon; a reckless one walks the squad into the soldiers and the dragon's fire and loses.
//
// When a level changes, its play is updated by hand: TB_PLAY_TRACE=1 prints, every game second, where each
// hero stands, its state and hit points, and how the soldiers and the dragon fare.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/components/game_components.h"
#include "game/data/game_data_file.h"
#include "game/flow/battle_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_manager.h"
#include "game/level/level_controller.h"
#include "mechanics/spike/spike_button.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/camera/camera.h"
#include "platform/headless/headless_runner.h"
#include "platform/input/input_script.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/engine.h"
#include "units/boss/boss.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"

#ifndef TB_PLAYS_DIR
#error "TB_PLAYS_DIR: the folder of the scripted plays"
#endif

namespace Trailblade {
namespace {

using Platform::Engine;
using Platform::HeadlessRunner;
using Platform::InputScript;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::PlayerPrefs;

constexpr int kFps = 60;

struct Play {
    const char* name;
    const char* file;  // under tests/plays
    int levelNumber;
    bool wins;
};

std::ostream& operator<<(std::ostream& out, const Play& p) {
    return out << p.file;
}

const char* StateName(AiState s) {
    switch (s) {
        case AiState::Idle:
            return "idle";
        case AiState::Move:
            return "move";
        case AiState::Attack:
            return "attack";
    }
    return "?";
}

class MainScene : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Platform::ProjectSettings::Load();
        // One folder per test and process: the suite runs tests in parallel, several builds at once.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() /
              ("tb_level_play_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        PlayerPrefs::SetDirectory(dir);
        trace = std::getenv("TB_PLAY_TRACE") != nullptr;
    }
    void TearDown() override {
        GameManager::SetLevelForThisRun(std::nullopt);
        PlayerPrefs::SetDirectory({});
        std::filesystem::remove_all(dir);
    }

    // One line per game second: the squad, the soldiers left and the dragon's hit points.
    void Trace(int frame) const {
        const LevelController* level = Level();
        if (level == nullptr) return;
        std::string line = "t=" + std::to_string(frame / kFps) + "s";
        for (const Platform::Ref<Hero>& ref : level->heros) {
            const Hero* h = ref.Get();
            if (h == nullptr) {
                line += " | gone";
                continue;
            }
            const Platform::Vector3 p = h->GetTransform()->Position();
            const PathFinder* finder = h->Finder();
            const Platform::Vector3 to = finder != nullptr ? finder->destination : p;
            char text[128];
            std::snprintf(text, sizeof text, " | %s (%.1f %.1f) to (%.1f %.1f) %s %d",
                          h->GetSceneObject()->Name().c_str(), p.x, p.z, to.x, to.z, StateName(h->curAiState),
                          h->Hp);
            line += text;
        }
        std::vector<Enemy*> enemies;
        level->GetSceneObject()->GetComponentsInChildren(enemies);
        int soldiers = 0;
        int dragon = -1;
        std::string where;
        for (const Enemy* e : enemies) {
            if (dynamic_cast<const Boss*>(e) != nullptr) {
                dragon = e->Hp;
                continue;
            }
            if (e->IsAlive()) ++soldiers;
            const Platform::Vector3 p = e->GetTransform()->Position();
            char text[64];
            std::snprintf(text, sizeof text, " (%.1f %.1f) %d", p.x, p.z, e->Hp);
            where += text;
        }
        line += " || soldiers " + std::to_string(soldiers) + where + " || dragon " + std::to_string(dragon);
        for (const Platform::Ref<SpikeButton>& spike : level->spikes)
            if (const SpikeButton* s = spike.Get()) line += s->IsOn ? ", spikes up" : ", spikes down";
        std::printf("%s\n", line.c_str());
    }

    // As the program starts: the data, this run's level, `script` from the first frame, the main scene.
    void Start(int levelNumber, InputScript script) {
        GameData data;
        ASSERT_TRUE(GameDataFile::Load(GameDataFile::DefaultAsset, data));
        GameManager::ProvideGameData(std::move(data));
        GameManager::SetLevelForThisRun(levelNumber);
        engine.Service<Platform::TouchInput>().Play(std::move(script), &Platform::Camera::MainScreenPoint);
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Main"));
        ASSERT_NE(GameController::Instance(), nullptr);
    }
    LevelController* Level() const {
        const GameController* game = GameController::Instance();
        return game != nullptr && game->battleController ? game->battleController->levelController.Get()
                                                         : nullptr;
    }

    std::filesystem::path dir;
    bool trace = false;
    Engine engine;
    HeadlessRunner runner{engine};
};

class LevelPlayTest : public MainScene, public testing::WithParamInterface<Play> {};

TEST_P(LevelPlayTest, PlaysToItsEnd) {
    const Play& play = GetParam();
    LogCapture log;
    const std::filesystem::path path = std::filesystem::path(TB_PLAYS_DIR) / play.file;
    std::optional<InputScript> script = HeadlessRunner::LoadReplay(path.string());
    ASSERT_TRUE(script) << path;
    const int scriptFrames = static_cast<int>(script->FrameCount());

    Start(play.levelNumber, std::move(*script));
    if (HasFatalFailure()) return;
    GameController* game = GameController::Instance();
    std::optional<GameController::LevelOutcome> outcome;
    game->onLevelOutcome = [&outcome](const GameController::LevelOutcome& o) {
        if (!outcome) outcome = o;
    };

    int frame = 0;
    runner.RunUntil(
        [&] {
            if (trace && (++frame % kFps == 0)) Trace(frame);
            return outcome.has_value();
        },
        scriptFrames);
    ASSERT_TRUE(outcome) << play.file << ": neither won nor lost within its " << scriptFrames << " frames";
    EXPECT_EQ(outcome->levelNumber, play.levelNumber);
    EXPECT_EQ(outcome->won, play.wins) << play.file << " ended after " << outcome->frames << " frames";
    // The whole play, the win or loss sequence included, logs no fault.
    runner.RunFrames(6 * kFps);
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    RecordProperty("gameSeconds", std::to_string(outcome->frames / kFps));
    std::printf("%s: level %d %s after %lld frames (%.1f s of game time)\n", play.file, play.levelNumber,
                outcome->won ? "won" : "lost", static_cast<long long>(outcome->frames),
                static_cast<double>(outcome->frames) / kFps);
}

// Heroes sent where they cannot stand (behind level 2's shut door, onto its rock) stop where the way ends,
// crowding each other there, and leave their Move state: a hero that walked for ever would never fight.
TEST_F(MainScene, HeroesSentWhereTheyCannotStandStopThere) {
    struct Case {
        const char* name;
        Platform::Vector3 point;  // where the stroke goes
    };
    for (const Case& c :
         {Case{"behind the shut door", {0, 0, 7.6f}}, Case{"onto the rock", {-3.5f, 0, -2}}}) {
        SCOPED_TRACE(c.name);
        InputScript script;
        const Platform::Vector3 points[] = {c.point};
        script.WorldStroke(1, 2 * kFps, points, 2);  // a tap, once the camera has settled on the lead
        Start(1, std::move(script));
        if (HasFatalFailure()) return;
        runner.RunFrames(2 * kFps + 4);
        LevelController* level = Level();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->heros.size(), 3u);
        for (const Platform::Ref<Hero>& hero : level->heros) EXPECT_EQ(hero->curAiState, AiState::Move);
        runner.RunFrames(6 * kFps);
        for (const Platform::Ref<Hero>& hero : level->heros) {
            ASSERT_TRUE(hero);
            EXPECT_NE(hero->curAiState, AiState::Move) << hero->GetSceneObject()->Name();
            EXPECT_LT(glm::length(hero->Finder()->Velocity()), 0.05f) << hero->GetSceneObject()->Name();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelPlayTest,
                         testing::Values(Play{"Level1", "level_01.json", 0, true},
                                         Play{"Level2", "level_02.json", 1, true},
                                         Play{"Level3", "level_03.json", 2, true},
                                         Play{"Level2Reckless", "level_02_reckless.json", 1, false}),
                         [](const testing::TestParamInfo<Play>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace Trailblade
