// One frame of the shipped dragon in its attack cycle (shipped game data and effects) against three heroes of
// the test rig standing in front of it, hit points topped up between frames so the cycle never ends: the game
// logic of the frame, Update of every behaviour and the routines, timed apart from the engine's stages (given
// as a counter), and the heap allocations per frame: in all, and in frames where no fireball appeared or
// went. A fireball is a fresh copy of its template, as the game requires; enemy_bench.cpp gives one's
// allocations.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/timed_game.h"
#include "game/data/game_data.h"
#include "game/flow/game_controller.h"
#include "game/input/input_controller.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/engine.h"
#include "units/boss/boss.h"
#include "units/boss/fireball_dragon.h"
#include "units/hero/hero.h"
#include "units/hero/hero_test_rig.h"

namespace {

using namespace Trailblade;
using Platform::Vector3;

struct DragonFight : BenchLogic::TimedGame {
    DragonFight() {
        TestRig::RegisterParts();
        Platform::SceneObject* ground = engine.CreateObject("Plane");
        ground->GetTransform()->SetPosition({0, -0.25f, 0});
        ground->AddComponent<Platform::BoxCollider>()->SetSize({40, 0.5f, 40});
        GameController* game = engine.CreateObject("Game")->AddComponent<GameController>();
        input = engine.CreateObject("Input")->AddComponent<InputController>();
        game->inputController = input;
        if (Platform::SceneObject* source = Platform::Resources::Load("boss/dragon"))
            dragon = engine.Instantiate(source)->GetComponent<Boss>();
        // Heroes of the test rig, which stand still and allocate nothing: what is counted is the dragon's.
        // Melee kinds, out of reach of the dragon: nobody shoots it.
        const HeroType melee[] = {HeroType::Barbarian, HeroType::Sword, HeroType::Assasin};
        const Vector3 spots[] = {{-3, 0, -5}, {0, 0, -5.5f}, {3, 0, -5}};
        std::vector<Platform::Ref<Hero>> squad;
        for (int i = 0; i < 3; ++i) {
            Platform::SceneObject* o = engine.CreateObject("hero");
            o->GetTransform()->SetPosition(spots[i]);
            Hero* hero = o->AddComponent<Hero>();
            hero->heroType = melee[i];
            TestRig::AddParts(*hero, TestRig::Live(engine));
            heroes.push_back(hero);
            squad.emplace_back(hero);
        }
        ok = dataLoaded && dragon && heroes.size() == 3;
        engine.Frame(kStep);
        input->SetHeroInit(squad);
        seen.reserve(4096);
        now.reserve(64);
        flying.reserve(64);
        for (int i = 0; i < 1200; ++i) Frame();  // two cycles: every list at its size
    }
    // One frame, nobody dying; its game logic and whole-frame seconds.
    void Frame(double* logic = nullptr, double* whole = nullptr) {
        for (Hero* h : heroes) h->Hp = 10000;  // the most a hero holds
        if (dragon) dragon->Hp = 1000;
        TimedGame::Frame(logic, whole);
    }
    // Fireballs thrown and gone since the last call (outside the measured frame).
    int Changes(int& thrown) {
        flying.clear();  // the engine appends
        engine.FindObjectsOfType(flying);
        now.clear();
        for (const FireballDragon* f : flying) now.push_back(f->InstanceId());
        thrown = 0;
        for (int id : now)
            if (std::find(seen.begin(), seen.end(), id) == seen.end()) {
                seen.push_back(id);
                ++thrown;
            }
        const int gone = static_cast<int>(last.size()) + thrown - static_cast<int>(now.size());
        last = now;
        return gone;
    }

    InputController* input = nullptr;
    Platform::Ref<Boss> dragon;
    std::vector<Hero*> heroes;
    std::vector<FireballDragon*> flying;
    std::vector<int> seen, now, last;
    bool ok = false;
};

void BM_DragonCycleFrame(benchmark::State& state) {
    DragonFight fight;
    if (!fight.ok) {
        state.SkipWithError("the fight could not be set up from the shipped data and templates");
        return;
    }
    int thrown = 0;
    fight.Changes(thrown);
    std::uint64_t allocations = 0, quietAllocations = 0;
    std::int64_t frames = 0, quietFrames = 0, shots = 0;
    double engineSeconds = 0.0;
    for (auto _ : state) {
        double logic = 0.0, whole = 0.0;
        const std::uint64_t before = Bench::AllocationCount();
        fight.Frame(&logic, &whole);
        const std::uint64_t allocated = Bench::AllocationCount() - before;
        state.SetIterationTime(logic);
        engineSeconds += whole - logic;
        allocations += allocated;
        ++frames;
        const int gone = fight.Changes(thrown);
        shots += thrown;
        if (thrown == 0 && gone == 0) {
            quietAllocations += allocated;
            ++quietFrames;
        }
    }
    const auto perFrame = [frames](double v) { return v / static_cast<double>(frames); };
    state.counters["allocs_per_frame"] = perFrame(static_cast<double>(allocations));
    state.counters["allocs_per_quiet_frame"] =
        static_cast<double>(quietAllocations) / static_cast<double>(std::max<std::int64_t>(quietFrames, 1));
    state.counters["fireballs_per_frame"] = perFrame(static_cast<double>(shots));
    state.counters["engine_us_per_frame"] = perFrame(engineSeconds * 1e6);
}
// 1800 frames: three whole cycles of 10 s.
BENCHMARK(BM_DragonCycleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1800);

}  // namespace
