// Navigation: one frame of 30 path agents (and of 300) on a 30 x 40 level with 40 walls, all walking or a
// third walking while the rest stand (as units do while they fight), the same with every agent re-aiming at a
// moving target each frame as chasing enemies do, and the update after a door swings: a tile-cache obstacle
// moved against re-voxelising the tiles it covers, and a full build for scale. Recast and Detour
// allocate through operator new (platform/nav routes them), so the allocation counts include them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/path_agent.h"
#include "platform/random/random_generator.h"
#include "platform/scene/engine.h"

namespace {

using namespace Platform;

constexpr float kFrame = 1.0f / 60.0f;

// Walks from one random point of the level to the next.
class Wanderer : public PathAgent {
public:
    void OnTargetReached() override { Next(); }
    void Next() { destination = Vector3(random->Range(-13.0f, 13.0f), 0.0f, random->Range(-18.0f, 18.0f)); }
    RandomGenerator* random = nullptr;
};

// A 30 x 40 level: ground, a frame of outer walls, 36 inner walls in a grid, and a door between two of them.
struct Level {
    Engine engine;
    NavMesh& nav = engine.Service<NavMesh>();
    SceneObject* root = engine.CreateObject("Level");
    Transform* hinge = nullptr;
    RandomGenerator random{42};
    std::vector<Wanderer*> agents;

    void Box(const Vector3& center, const Vector3& size, bool walkable) {
        SceneObject* o = engine.CreateObject("box", root->GetTransform());
        o->GetTransform()->SetPosition(center);
        NavMeshSource* s = o->AddComponent<NavMeshSource>();
        s->size = size;
        s->walkable = walkable;
    }

    explicit Level(int agentCount, int walking = -1, AvoidanceQuality avoidance = AvoidanceQuality::Low) {
        Box({0, -0.25f, 0}, {30, 0.5f, 40}, true);
        Box({-15, 1, 0}, {0.5f, 2, 40}, false);
        Box({15, 1, 0}, {0.5f, 2, 40}, false);
        Box({0, 1, -20}, {30, 2, 0.5f}, false);
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 6; ++k)
                Box({-10.0f + 4.0f * static_cast<float>(i), 1, -14.0f + 5.6f * static_cast<float>(k)},
                    {2.0f, 2, 0.4f}, false);
        // The door closes the gap between two walls across the level's top end.
        Box({-8, 1, 18}, {14, 2, 0.5f}, false);
        Box({8.5f, 1, 18}, {13, 2, 0.5f}, false);
        hinge = engine.CreateObject("hinge", root->GetTransform())->GetTransform();
        hinge->SetPosition({-1, 0, 18});
        SceneObject* panel = engine.CreateObject("panel", hinge);
        panel->GetTransform()->SetLocalPosition({1, 1, 0});
        panel->AddComponent<NavObstacle>()->size = {3, 2, 0.2f};

        NavMeshSettings settings;
        settings.maxAgents = 512;
        nav.Build(*root, settings);
        for (int i = 0; i < agentCount; ++i) {
            SceneObject* o = engine.CreateObject("agent", root->GetTransform());
            o->GetTransform()->SetPosition({random.Range(-13.0f, 13.0f), 0, random.Range(-18.0f, 16.0f)});
            Wanderer* w = o->AddComponent<Wanderer>();
            w->random = &random;
            w->avoidance = avoidance;
            if (walking >= 0 && i >= walking) {
                w->canMove = w->canSearch = false;  // standing, as units do while they fight
            } else {
                w->Next();
            }
            agents.push_back(w);
        }
        for (int i = 0; i < 120; ++i) engine.Frame(kFrame);  // warm: paths planned, pools and lists grown
    }
};

void ReportAllocations(benchmark::State& state, std::uint64_t allocations, std::int64_t frames) {
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_NavAgentsFrame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                static_cast<AvoidanceQuality>(state.range(2)));
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        level.engine.Frame(kFrame);
        allocations += scope.Count();
        ++frames;
    }
    ReportAllocations(state, allocations, frames);
}
BENCHMARK(BM_NavAgentsFrame)
    ->ArgNames({"agents", "walking", "avoidance"})
    ->Args({30, 30, 0})
    ->Args({30, 30, 1})
    ->Args({30, 30, 2})
    ->Args({30, 30, 3})
    ->Args({30, 10, 1})
    ->Args({300, 300, 1})
    ->Args({300, 100, 1})
    ->Unit(benchmark::kMicrosecond);

// Every agent gets a destination that moved a little, every frame: the worst case of enemies chasing.
void BM_NavAgentsChaseFrame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    float wobble = 0.0f;
    for (auto _ : state) {
        wobble = wobble > 0.5f ? 0.0f : wobble + 0.05f;
        for (std::size_t i = 0; i < level.agents.size(); ++i) {
            Wanderer* chaser = level.agents[i];
            const Vector3 target = level.agents[(i + 1) % level.agents.size()]->GetTransform()->Position();
            chaser->destination = target + Vector3(wobble, 0, 0);
            chaser->SearchPath();
        }
        Bench::AllocationScope scope;
        level.engine.Frame(kFrame);
        allocations += scope.Count();
        ++frames;
    }
    ReportAllocations(state, allocations, frames);
}
BENCHMARK(BM_NavAgentsChaseFrame)->ArgName("agents")->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// The door swings between shut and open; the navigation step re-cuts it and rebuilds the tiles it touches.
void BM_NavDoorObstacle(benchmark::State& state) {
    Level level(0);
    bool open = false;
    std::uint64_t allocations = 0;
    std::int64_t updates = 0;
    for (auto _ : state) {
        open = !open;
        level.hinge->SetEulerAngles({0, open ? 90.0f : 0.0f, 0});
        Bench::AllocationScope scope;
        level.nav.Update(kFrame);
        allocations += scope.Count();
        ++updates;
        if (!level.nav.ObstaclesUpToDate()) state.SkipWithError("tiles left to rebuild");
    }
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(updates);
}
BENCHMARK(BM_NavDoorObstacle)->Unit(benchmark::kMicrosecond);

// A whole swing as a door tween plays it: 90 degrees over 18 frames, then two frames at rest. Reported per
// swing: the re-cuts while it turns (every 30 degrees) and the last one where it stopped.
void BM_NavDoorSwing(benchmark::State& state) {
    Level level(0);
    bool open = false;
    std::uint64_t allocations = 0;
    std::int64_t swings = 0;
    for (auto _ : state) {
        open = !open;
        Bench::AllocationScope scope;
        for (int frame = 1; frame <= 20; ++frame) {
            const float share = static_cast<float>(std::min(frame, 18)) / 18.0f;
            level.hinge->SetEulerAngles({0, 90.0f * (open ? share : 1.0f - share), 0});
            level.nav.Update(kFrame);
        }
        allocations += scope.Count();
        ++swings;
    }
    state.counters["allocs_per_swing"] = static_cast<double>(allocations) / static_cast<double>(swings);
}
BENCHMARK(BM_NavDoorSwing)->Unit(benchmark::kMicrosecond);

// The same swing done the other way: the door is static geometry and the tiles under it are voxelised again.
void BM_NavDoorTileRebuild(benchmark::State& state) {
    Level level(0);
    level.hinge->GetSceneObject()->SetActive(false);  // no obstacle: the door is geometry here
    NavMeshBuilder shut, open;
    shut.Gather(*level.root);
    open.Gather(*level.root);
    shut.AddBox(Matrix4(1.0f), {0.5f, 1, 18}, {3, 2, 0.2f}, false);
    open.AddBox(Matrix4(1.0f), {-1, 1, 19.5f}, {0.2f, 2, 3}, false);
    const Vector3 lo(-2.5f, 0, 16), hi(2.5f, 2, 21);
    bool isOpen = false;
    std::uint64_t allocations = 0;
    std::int64_t updates = 0;
    for (auto _ : state) {
        isOpen = !isOpen;
        Bench::AllocationScope scope;
        level.nav.RebuildTiles(isOpen ? open : shut, lo, hi);
        allocations += scope.Count();
        ++updates;
    }
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(updates);
}
BENCHMARK(BM_NavDoorTileRebuild)->Unit(benchmark::kMicrosecond);

void BM_NavBuildLevel(benchmark::State& state) {
    Level level(0);
    NavMeshBuilder geometry;
    geometry.Gather(*level.root);
    NavMeshSettings settings;
    settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) benchmark::DoNotOptimize(level.nav.Build(geometry, settings));
}
BENCHMARK(BM_NavBuildLevel)->ArgName("cell_cm")->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
