// A door opening and closing in a level with 35 walkers, half of whose errands lie on the other side of it:
// the navigation step of the frame in which the door changes (the obstacle cut again, the tiles it touches
// rebuilt, and every walker whose path ran through them, or fell short of the door, planning again), as a
// key button's swing plays it (0.3 s over 18 frames, cut again every 30 degrees and at rest) and as a snap
// in one frame; and the heap allocations of the frames in between, which must be none.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/path_agent.h"
#include "platform/random/random_generator.h"
#include "platform/scene/engine.h"

namespace {

using namespace Platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWalkers = 35;

// Walks to a random point on one side of the door's wall, then on the other, and so on.
class Errand : public PathAgent {
public:
    void OnTargetReached() override { Next(); }
    void Next() {
        far = !far;
        const float z = random->Range(2.0f, 18.0f);
        destination = Vector3(random->Range(-13.0f, 13.0f), 0.0f, far ? z : -z);
    }
    RandomGenerator* random = nullptr;
    bool far = false;
};

// 30 x 40: ground, outer walls, a wall across at z = 0 with a 3-unit gap that the door shuts at 90 degrees,
// and a few walls on either side to path around.
struct DoorLevel {
    Engine engine;
    NavMesh& nav = engine.Service<NavMesh>();
    SceneObject* root = engine.CreateObject("Level");
    Transform* hinge = nullptr;
    RandomGenerator random{7};

    void Box(const Vector3& center, const Vector3& size, bool walkable) {
        SceneObject* o = engine.CreateObject("box", root->GetTransform());
        o->GetTransform()->SetPosition(center);
        NavMeshSource* s = o->AddComponent<NavMeshSource>();
        s->size = size;
        s->walkable = walkable;
    }

    DoorLevel() {
        Box({0, -0.25f, 0}, {30, 0.5f, 40}, true);
        Box({-15, 1, 0}, {0.5f, 2, 40}, false);
        Box({15, 1, 0}, {0.5f, 2, 40}, false);
        Box({0, 1, -20}, {30, 2, 0.5f}, false);
        Box({0, 1, 20}, {30, 2, 0.5f}, false);
        Box({-8.25f, 1, 0}, {13.5f, 2, 0.5f}, false);
        Box({8.25f, 1, 0}, {13.5f, 2, 0.5f}, false);
        for (int i = 0; i < 4; ++i)
            for (int side = -1; side <= 1; side += 2)
                Box({-9.0f + 6.0f * static_cast<float>(i), 1, 9.0f * static_cast<float>(side)},
                    {2.5f, 2, 0.4f}, false);
        hinge = engine.CreateObject("hinge", root->GetTransform())->GetTransform();
        hinge->SetPosition({-1.5f, 0, 0});
        hinge->SetEulerAngles({0, 90, 0});  // shut
        SceneObject* panel = engine.CreateObject("panel", hinge);
        panel->GetTransform()->SetLocalPosition({0, 1, 1.5f});
        panel->AddComponent<NavObstacle>()->size = {0.2f, 2, 3};
        nav.Build(*root);
        for (int i = 0; i < kWalkers; ++i) {
            SceneObject* o = engine.CreateObject("walker", root->GetTransform());
            const float z = random.Range(2.0f, 18.0f);
            o->GetTransform()->SetPosition({random.Range(-13.0f, 13.0f), 0, i % 2 == 0 ? -z : z});
            Errand* e = o->AddComponent<Errand>();
            e->random = &random;
            e->far = i % 2 != 0;
            e->Next();
        }
        for (int i = 0; i < 240; ++i) engine.Frame(kFrame);  // warm: paths planned, pools and lists grown
    }
};

// One iteration: the door opens (or shuts), as range(0) says: 1, a swing over 18 frames as a key button's
// tween plays it; 0, snapped in one frame. The time is the navigation step of the costliest frame of the
// change (the one that cut the door again and re-planned the walkers); then 60 frames of walking, whose
// allocations are counted.
void BM_DoorChange(benchmark::State& state) {
    DoorLevel level;
    const bool swing = state.range(0) != 0;
    bool open = false;
    std::uint64_t otherAllocations = 0, changeAllocations = 0;
    std::int64_t otherFrames = 0, changes = 0;
    double total = 0.0;
    for (auto _ : state) {
        open = !open;
        const float from = open ? 90.0f : 0.0f, to = open ? 0.0f : 90.0f;
        const int frames = swing ? 20 : 2;  // the tween's 18 and two at rest
        double worst = 0.0;
        for (int f = 1; f <= frames; ++f) {
            const float share = swing ? static_cast<float>(std::min(f, 18)) / 18.0f : 1.0f;
            level.hinge->SetEulerAngles({0, from + (to - from) * share, 0});
            Bench::AllocationScope scope;
            const auto start = std::chrono::steady_clock::now();
            level.nav.Update(kFrame);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            changeAllocations += scope.Count();
            worst = std::max(worst, seconds);
            total += seconds;
        }
        state.SetIterationTime(worst);
        ++changes;
        Bench::AllocationScope quiet;
        for (int f = 0; f < 60; ++f) level.engine.Frame(kFrame);
        otherAllocations += quiet.Count();
        otherFrames += 60;
        if (!level.nav.ObstaclesUpToDate()) state.SkipWithError("tiles left to rebuild");
    }
    state.counters["change_total_ms"] = 1000.0 * total / static_cast<double>(changes);
    state.counters["allocs_per_change"] =
        static_cast<double>(changeAllocations) / static_cast<double>(changes);
    state.counters["allocs_per_other_frame"] =
        static_cast<double>(otherAllocations) / static_cast<double>(otherFrames);
}
BENCHMARK(BM_DoorChange)->ArgName("swing")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
