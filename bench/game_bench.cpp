// The game's level costs on the shipped main scene and levels: creating each level from CreateLevel() until
// it is playable (the copy, its navmesh, the squad set up), and one frame of a loaded level with the squad
// walking back and forth between two points, with the heap allocations per frame in steady state.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "bench/alloc_counter.h"
#include "game/components/game_components.h"
#include "game/data/game_data_file.h"
#include "game/flow/battle_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_manager.h"
#include "game/level/level_controller.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/prefs/player_prefs.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"
#include "units/hero/hero.h"

namespace {

using namespace Trailblade;

constexpr float kStep = 1.0f / 60.0f;

// The main scene as the program loads it, its first level played; the profile in a scratch folder.
struct Game {
    Game() {
        RegisterGameComponents();
        Platform::ProjectSettings::Load();  // the layer names, as the program does
        folder = std::filesystem::temp_directory_path() / ("tb_game_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Platform::PlayerPrefs::SetDirectory(folder);
        Platform::PlayerPrefs::DeleteAll();
        GameData data;
        ok = GameDataFile::Load(GameDataFile::DefaultAsset, data);
        GameManager::ProvideGameData(std::move(data));
        ok = ok && Platform::SceneManager::LoadScene("Main");
        for (int i = 0; i < 4; ++i) engine.Frame(kStep);
        ok = ok && Battle() != nullptr && Battle()->levelController;
    }
    ~Game() {
        Platform::PlayerPrefs::SetDirectory({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    BattleController* Battle() const {
        GameController* game = GameController::Instance();
        return game != nullptr ? game->battleController.Get() : nullptr;
    }
    // CreateLevel() for template `index`, frames until the new level is set up; the seconds it took.
    double Load(int index) {
        GameManager::Instance()->PlayerProfile().SetLevel(index);
        BattleController* battle = Battle();
        const LevelController* old = battle->levelController.Get();
        const auto start = std::chrono::steady_clock::now();
        battle->CreateLevel();
        for (int i = 0; i < 10 && (battle->levelController.Get() == old || !battle->levelController); ++i)
            engine.Frame(kStep);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    Platform::Engine engine;
    std::filesystem::path folder;
    bool ok = false;
};

void BM_GameLevelLoad(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    Platform::LogCapture quiet;  // "Create Level!" every iteration
    Game game;
    if (!game.ok) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    for (auto _ : state) state.SetIterationTime(game.Load(index));
    LevelController* level = game.Battle()->levelController.Get();
    state.counters["heroes"] = level != nullptr ? static_cast<double>(level->heros.size()) : 0.0;
    state.counters["objects"] = static_cast<double>(game.engine.ObjectCount());
}
BENCHMARK(BM_GameLevelLoad)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The navmesh part of a load: building the mesh from the level copy's static colliders.
void BM_GameLevelNavMesh(benchmark::State& state) {
    Platform::LogCapture quiet;
    Game game;
    if (!game.ok) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    game.Load(static_cast<int>(state.range(0)));
    const Platform::SceneObject& root = *game.Battle()->levelController->GetSceneObject();
    Platform::NavMesh& mesh = game.engine.Service<Platform::NavMesh>();
    for (auto _ : state) benchmark::DoNotOptimize(mesh.Build(root));
}
BENCHMARK(BM_GameLevelNavMesh)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The squad walks between two points 6 units apart, ordered again as each hero arrives.
void BM_GameLevelFrame(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    Platform::LogCapture quiet;
    Game game;
    if (!game.ok) {
        state.SkipWithError("the main scene did not load");
        return;
    }
    game.Load(index);
    LevelController* level = game.Battle()->levelController.Get();
    const Platform::Vector3 ends[2] = {{-2.0f, 0.0f, -4.0f}, {2.0f, 0.0f, 2.0f}};
    std::vector<int> leg(level->heros.size(), 0);
    std::int64_t orders = 0;
    const auto order = [&] {
        for (std::size_t i = 0; i < level->heros.size(); ++i) {
            Hero* hero = level->heros[i].Get();
            if (hero == nullptr) continue;
            const Platform::Vector3 target =
                ends[leg[i]] + Platform::Vector3(static_cast<float>(i), 0.0f, 0.0f);
            const Platform::Vector3 at = hero->GetTransform()->Position();
            if (hero->Finder() != nullptr && hero->Finder()->destination == target &&
                (at.x - target.x) * (at.x - target.x) + (at.z - target.z) * (at.z - target.z) > 0.3f * 0.3f)
                continue;  // still on its way
            leg[i] = 1 - leg[i];
            // As a finger-up orders it: the walk, then the AI's move state.
            hero->MoveTo(ends[leg[i]] + Platform::Vector3(static_cast<float>(i), 0.0f, 0.0f));
            if (AIBehaviour* ai = hero->AiBehaviour()) ai->ChangeState(AiState::Move);
            ++orders;
        }
    };
    for (int i = 0; i < 600; ++i) {  // warm up: pools, lists and paths at their working sizes
        order();
        game.engine.Frame(kStep);
    }
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    std::int64_t walking = 0;
    orders = 0;
    for (auto _ : state) {
        const std::uint64_t before = Bench::AllocationCount();
        order();
        game.engine.Frame(kStep);
        allocations += Bench::AllocationCount() - before;
        ++frames;
        for (const Platform::Ref<Hero>& hero : level->heros)
            if (hero && hero->Finder() != nullptr && glm::length(hero->Finder()->Velocity()) > 0.1f)
                ++walking;
    }
    state.counters["walking_per_frame"] = static_cast<double>(walking) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["orders_per_frame"] = static_cast<double>(orders) / static_cast<double>(frames);
    state.counters["heroes"] = static_cast<double>(level->heros.size());
}
BENCHMARK(BM_GameLevelFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
