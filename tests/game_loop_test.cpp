// The whole loop on the shipped main scene, headless: start, level 0, a stroke that sends the squad, the
// dragon's death and the win screen 5 s later, "Next" loading level 1 with the old level gone, the last
// hero's death with "Game Over!", GameOverEvent and the lose screen 4 s later, and "Retry" loading the same
// level again. Touches go through the touch input service, buttons included.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/event/event_manager.h"
#include "game/camera/camera_controller.h"
#include "game/components/game_components.h"
#include "game/data/game_data_file.h"
#include "game/flow/battle_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_manager.h"
#include "game/input/input_controller.h"
#include "game/level/level_controller.h"
#include "game/vocabulary/game_over_event.h"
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
#include "platform/ui/rect_transform.h"
#include "ui/effects/effect_controller.h"
#include "ui/screens/lose_ui.h"
#include "ui/screens/ui_main_manager.h"
#include "ui/screens/win_ui.h"
#include "units/boss/boss.h"
#include "units/hero/hero.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;
using Platform::Engine;
using Platform::HeadlessRunner;
using Platform::InputScript;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::PlayerPrefs;
using Platform::Ref;
using Platform::TouchInput;
using Platform::Vector2;
using Platform::Vector3;

constexpr int kFps = 60;

struct GameOverCounter {
    GameOverCounter() { EventManager::Instance().AddListener(this, &GameOverCounter::On); }
    ~GameOverCounter() { EventManager::Instance().RemoveListener(this, &GameOverCounter::On); }
    void On(const GameOverEvent&) { ++count; }
    int count = 0;
};

class GameLoopTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Platform::ProjectSettings::Load();  // the layer names, as the program does
        // One folder per test and process: the suite runs tests in parallel, several builds at once.
        dir = std::filesystem::temp_directory_path() /
              ("tb_game_loop_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        PlayerPrefs::SetDirectory(dir);
    }
    void TearDown() override {
        PlayerPrefs::SetDirectory({});
        std::filesystem::remove_all(dir);
    }

    // Reads the data and loads the main scene as the program does.
    void Start() {
        GameData data;
        ASSERT_TRUE(GameDataFile::Load(GameDataFile::DefaultAsset, data));
        GameManager::ProvideGameData(std::move(data));
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Main"));
    }
    GameController* Game() const { return GameController::Instance(); }
    LevelController* Level() const { return Game()->battleController->levelController.Get(); }
    int LevelNumber() const { return GameManager::Instance()->PlayerProfile().GameLevel(); }
    void RunSeconds(float seconds) { runner.RunFrames(static_cast<int>(std::lround(seconds * kFps))); }
    // Frames until `done`, at most `seconds`; the frames run.
    int RunUntil(const std::function<bool()>& done, float seconds) {
        return runner.RunUntil(done, static_cast<int>(seconds * kFps));
    }
    // A tap on the middle of a named UI element, through the touch input service.
    void TapOn(const std::string& name) {
        Platform::SceneObject* o = engine.Find(name);
        ASSERT_NE(o, nullptr) << name;
        Platform::RectTransform* rect = o->GetComponent<Platform::RectTransform>();
        ASSERT_NE(rect, nullptr) << name;
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        InputScript script;
        script.Tap(1, 0, Vector2((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2));
        engine.Service<TouchInput>().Play(std::move(script));
        runner.RunFrames(3);
    }

    // A finger dragged through world points (two frames a point) and lifted, then a few frames more.
    void Stroke(const std::vector<Vector3>& points) {
        InputScript script;
        script.WorldStroke(1, 0, points, 2);
        Platform::Camera* camera = Platform::Camera::Main();
        ASSERT_NE(camera, nullptr);
        engine.Service<TouchInput>().Play(std::move(script), [camera](const Vector3& p) {
            const Vector3 s = camera->WorldToScreenPoint(p);
            return Vector2(s.x, s.y);
        });
        runner.RunFrames(static_cast<int>(points.size()) * 2 + 3);
    }

    std::filesystem::path dir;
    Engine engine;
    HeadlessRunner runner{engine};
};

TEST_F(GameLoopTest, TheWholeLoop) {
    LogCapture log;
    GameOverCounter over;
    Start();
    runner.RunFrames(3);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(LevelNumber(), 0);
    EXPECT_EQ(Level()->GetSceneObject()->Name(), "Level_01");
    ASSERT_EQ(Level()->heros.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Create Level!"));
    EXPECT_EQ(Game()->gameState, GameState::InGame);
    InputController* input = Game()->inputController.Get();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(Game()->cameraController.Get(), nullptr);
    ASSERT_NE(Game()->effectController.Get(), nullptr);
    ASSERT_EQ(input->heros.size(), 1u);

    // A stroke of eight points 0.5 apart along z, once the camera has settled on the lead: eight dots; the
    // one hero is sent to the first.
    RunSeconds(3.0f);
    Hero* hero = Level()->heros[0].Get();
    const Vector3 start = hero->GetTransform()->Position() + Vector3(1.0f, 0.0f, 2.0f);
    std::vector<Vector3> stroke;
    for (int i = 0; i < 8; ++i) stroke.push_back(start + Vector3(0.0f, 0.0f, 0.5f * static_cast<float>(i)));
    Stroke(stroke);
    ASSERT_EQ(input->Dots.size(), stroke.size());
    const Vector3 firstDot = input->Dots[0]->GetTransform()->Position();
    EXPECT_NEAR(firstDot.x, start.x, 0.05f);
    EXPECT_NEAR(firstDot.z, start.z, 0.05f);
    ASSERT_NE(hero->Finder(), nullptr);
    EXPECT_NEAR(hero->Finder()->destination.x, firstDot.x, 1e-4f);
    EXPECT_NEAR(hero->Finder()->destination.z, firstDot.z, 1e-4f);
    const float before = glm::length(hero->GetTransform()->Position() - firstDot);
    RunSeconds(1.0f);
    EXPECT_LT(glm::length(hero->GetTransform()->Position() - firstDot), before - 0.5f);  // on its way

    // The dragon dies: finger input is ignored at once, the win screen is visible 5 s later.
    Boss* boss = Level()->GetSceneObject()->GetComponentInChildren<Boss>();
    ASSERT_NE(boss, nullptr);
    boss->TakeDamage(Enemy::MaxHp);
    EXPECT_EQ(Game()->gameState, GameState::PreGame);
    EXPECT_TRUE(Game()->effectController->IsPlaying());  // the celebration
    WinUI* win = UIMainManager::Instance()->winUI.Get();
    ASSERT_NE(win, nullptr);
    RunSeconds(4.9f);
    EXPECT_FALSE(win->IsVisible());
    RunSeconds(0.2f);
    EXPECT_TRUE(win->IsVisible());
    EXPECT_FALSE(UIMainManager::Instance()->loseUI->IsVisible());
    RunSeconds(0.5f);  // the panel's in animation

    // "Next": level number 1, the old level object gone, three heroes in a fresh copy.
    const Ref<LevelController> first = Level();
    TapOn("NextButton");
    EXPECT_EQ(LevelNumber(), 1);
    EXPECT_FALSE(first);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->GetSceneObject()->Name(), "Level_02");
    EXPECT_EQ(Level()->heros.size(), 3u);
    EXPECT_EQ(input->heros.size(), 3u);
    EXPECT_EQ(Game()->gameState, GameState::InGame);
    RunSeconds(0.5f);
    EXPECT_FALSE(win->IsVisible());

    // A long stroke lines the three up along its first dots, the lead at the first.
    RunSeconds(2.5f);  // the camera settles on the new lead
    const Vector3 ahead = input->heros[0]->GetTransform()->Position() + Vector3(-1.0f, 0.0f, 2.5f);
    std::vector<Vector3> line;
    for (int i = 0; i < 8; ++i) line.push_back(ahead + Vector3(0.5f * static_cast<float>(i), 0.0f, 0.0f));
    Stroke(line);
    ASSERT_EQ(input->Dots.size(), line.size());
    for (std::size_t i = 0; i < input->heros.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 dot = input->Dots[i]->GetTransform()->Position();
        const Vector3 destination = input->heros[i]->Finder()->destination;
        EXPECT_NEAR(destination.x, dot.x, 1e-4f);
        EXPECT_NEAR(destination.z, dot.z, 1e-4f);
    }

    // The heroes die one by one: only the last death loses the level, once.
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error).front();
    log.Clear();
    std::vector<Ref<Hero>> squad = input->heros;
    for (std::size_t i = 0; i < squad.size(); ++i) {
        squad[i]->TakeDame(100000);
        runner.RunFrames(1);
        EXPECT_EQ(log.Contains(LogLevel::Info, "Game Over!"), i + 1 == squad.size()) << i;
    }
    EXPECT_EQ(over.count, 1);
    EXPECT_EQ(Game()->gameState, GameState::PreGame);
    LoseUI* lose = UIMainManager::Instance()->loseUI.Get();
    ASSERT_NE(lose, nullptr);
    RunSeconds(3.8f);
    EXPECT_FALSE(lose->IsVisible());
    RunSeconds(0.3f);
    EXPECT_TRUE(lose->IsVisible());
    RunSeconds(0.5f);

    // "Retry": the same level number, a fresh copy.
    const Ref<LevelController> second = Level();
    TapOn("RetryButton");
    EXPECT_EQ(LevelNumber(), 1);
    EXPECT_FALSE(second);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->GetSceneObject()->Name(), "Level_02");
    EXPECT_EQ(Level()->heros.size(), 3u);
    EXPECT_EQ(Game()->gameState, GameState::InGame);
    EXPECT_EQ(over.count, 1);
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Level 1 is stored only once the application pauses.
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("g_l"));
    engine.NotifyApplicationPause(true);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("g_l", -1), 1);
}

// Loading the main scene again leaves nothing of the first behind: its level and level templates go too.
TEST_F(GameLoopTest, ASecondLoadOfTheSceneLeavesNothingBehind) {
    Start();
    runner.RunFrames(3);
    const std::size_t objects = engine.ObjectCount();
    for (int i = 0; i < 2; ++i) {
        Start();
        runner.RunFrames(3);
        ASSERT_NE(Level(), nullptr);
        EXPECT_EQ(engine.ObjectCount(), objects) << i;
    }
}

// Every shipped level loads without an error line, with its squad and its mechanisms switched on.
TEST_F(GameLoopTest, EveryShippedLevelLoads) {
    Start();
    runner.RunFrames(3);
    struct Case {
        int levelNumber;
        const char* name;
        std::size_t heroes;
        std::size_t spikes;
    };
    for (const Case& c :
         std::vector<Case>{{0, "Level_01", 1, 0}, {1, "Level_02", 3, 0}, {2, "Level_03", 5, 1}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        GameManager::Instance()->PlayerProfile().SetLevel(c.levelNumber);
        Game()->LoadLevel();
        runner.RunFrames(3);
        ASSERT_NE(Level(), nullptr);
        EXPECT_EQ(Level()->GetSceneObject()->Name(), c.name);
        EXPECT_EQ(Level()->heros.size(), c.heroes);
        EXPECT_EQ(Game()->inputController->heros.size(), c.heroes);
        EXPECT_NE(Level()->GetSceneObject()->GetComponentInChildren<Boss>(), nullptr);
        EXPECT_EQ(Level()->spikes.size(), c.spikes);
        for (const Ref<SpikeButton>& spike : Level()->spikes) {
            ASSERT_TRUE(spike);
            EXPECT_TRUE(spike->GetSceneObject()->ActiveInHierarchy());
        }
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error).front();
        EXPECT_TRUE(log.Texts(LogLevel::Warning).empty()) << log.Texts(LogLevel::Warning).front();
    }
    EXPECT_EQ(BattleController::TemplateIndex(3, static_cast<int>(Game()->battleController->levels.size())),
              0);
}

}  // namespace
}  // namespace Trailblade
