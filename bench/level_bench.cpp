// One frame of a level-sized combat scene (Bench::CombatLevel: ground, 40 walls, 30 floor triggers, 35 units
// walking on the crowd with kinematic capsules and two range sensors each, 10 projectiles, an 11-limb
// ragdoll), and the same level with ten times the units. Each part of the frame is timed on its own, on the
// same frames: the crowd update, the physics step with its triggers, and the sensor queries (every sensor's
// Detected() once, as the units' game code reads them); then the whole engine frame with the heap
// allocations per frame in steady state (Bullet, Recast and Detour allocate through operator new, so the
// counter sees them).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "bench/alloc_counter.h"
#include "bench/bench_scenes.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace {

enum class Part { Crowd, Physics, Sensors };

double Since(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// A level warmed up and the counts a run of its frames reports.
struct LevelRun {
    explicit LevelRun(int scale) : level(engine, scale) {}
    void Report(benchmark::State& state) const {
        const auto perFrame = [this](double value) { return value / static_cast<double>(frames); };
        state.counters["allocs_per_frame"] = perFrame(static_cast<double>(allocations));
        state.counters["units"] = level.Units();
        state.counters["bodies"] = level.Bodies();
        state.counters["trigger_entries_per_frame"] =
            perFrame(static_cast<double>(level.TriggerEntries() - entries));
        state.counters["arrivals_per_frame"] = perFrame(static_cast<double>(level.Arrivals() - arrivals));
    }

    Platform::Engine engine;
    Bench::CombatLevel level;
    const std::int64_t entries = level.TriggerEntries();
    const std::int64_t arrivals = level.Arrivals();
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
};

// Runs whole frames stage by stage and times one part of each.
void BM_LevelPart(benchmark::State& state, Part part, int scale) {
    LevelRun run(scale);
    Bench::CombatLevel& level = run.level;
    std::size_t found = 0;
    std::int64_t awake = 0;
    // Runs one stage; times it (and counts its allocations) when it is the part this benchmark measures.
    const auto stage = [&](Part which, auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t before = Bench::AllocationCount();
        work();
        if (part != which) return;
        state.SetIterationTime(Since(start));
        run.allocations += Bench::AllocationCount() - before;
    };
    for (auto _ : state) {
        level.BeginFrame();
        stage(Part::Crowd, [&] { level.StepCrowd(); });
        stage(Part::Physics, [&] { level.StepPhysics(); });
        stage(Part::Sensors, [&] { found = level.ReadSensors(); });
        ++run.frames;
        awake += level.RagdollAwake() ? 1 : 0;
    }
    state.counters["ragdoll_awake"] = static_cast<double>(awake) / static_cast<double>(run.frames);
    run.Report(state);
    if (part == Part::Sensors) state.counters["detected_per_frame"] = static_cast<double>(found);
}
// The engine's own frame: the units' Update reads the sensors, then navigation and physics run.
void BM_LevelFrame(benchmark::State& state, int scale) {
    LevelRun run(scale);
    for (auto _ : state) {
        Bench::AllocationScope scope;
        run.level.Frame();
        run.allocations += scope.Count();
        ++run.frames;
    }
    run.Report(state);
}
// A ray from a camera above the level down through a point of the floor, as a touch on the ground casts one:
// the cost of one ray cast among the level's bodies (units, walls, triggers and the ground).
void BM_LevelRaycast(benchmark::State& state, int scale) {
    Platform::Engine engine;
    Bench::CombatLevel level(engine, scale);
    Platform::PhysicsWorld& world = engine.Service<Platform::PhysicsWorld>();
    const Platform::Vector3 camera(0.0f, 18.0f, -22.0f);
    std::int64_t hits = 0;
    int i = 0;
    Bench::AllocationScope scope;
    for (auto _ : state) {
        const float u = static_cast<float>(i % 29) / 28.0f;
        const float v = static_cast<float>(i % 37) / 36.0f;
        ++i;
        const Platform::Vector3 ground(-14.0f + 28.0f * u, 0.0f, -19.0f + 38.0f * v);
        Platform::RaycastHit hit;
        hits += world.Raycast(Platform::Ray(camera, ground - camera), 100.0f,
                              Platform::Physics::DefaultRaycastLayers, hit)
                    ? 1
                    : 0;
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["allocs_per_ray"] =
        static_cast<double>(scope.Count()) / static_cast<double>(state.iterations());
}
// Every repetition runs the same frames, ten deaths of the ragdoll at 1x and two at 10x (where a frame costs
// ten times as much), so each part is timed on the same mix of work every time.
int RegisterLevelBenchmarks() {
    for (const int scale : {1, 10}) {
        const std::string suffix = "/scale:" + std::to_string(scale);
        const std::int64_t frames = scale == 1 ? 2100 : 420;
        for (const auto& [name, part] : {std::pair("Crowd", Part::Crowd), std::pair("Physics", Part::Physics),
                                         std::pair("Sensors", Part::Sensors)})
            benchmark::RegisterBenchmark(("BM_Level" + std::string(name) + suffix).c_str(), BM_LevelPart,
                                         part, scale)
                ->UseManualTime()
                ->Iterations(frames)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_LevelRaycast" + suffix).c_str(), BM_LevelRaycast, scale)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_LevelFrame" + suffix).c_str(), BM_LevelFrame, scale)
            ->Iterations(frames)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}
const int registered = RegisterLevelBenchmarks();

}  // namespace
