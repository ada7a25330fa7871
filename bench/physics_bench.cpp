// Sensors: one range query among 200 bodies, with and without the layer mask game sensors use. The
// level-sized scene (physics step, sensor queries of a frame, crowd, whole frame) is in level_bench.cpp.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/alloc_counter.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/engine.h"
#include "platform/sensors/range_sensor.h"
#include "platform/time/time.h"

namespace {

using namespace Platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHeroLayer = 8;
constexpr int kEnemyLayer = 9;

class BenchUnit : public Component {};

// 200 kinematic bodies on a grid, half of them units. Arg 0: all on one layer, the required component
// decides; arg 1: the units on their own layer and the sensor masked to it, as game sensors are set up.
void BM_RangeSensorQuery200(benchmark::State& state) {
    const bool masked = state.range(0) != 0;
    Engine engine;
    Time::SetFixedDeltaTime(kFrame);
    for (int i = 0; i < 200; ++i) {
        SceneObject* o = engine.CreateObject("body");
        o->GetTransform()->SetPosition(
            {1.5f * static_cast<float>(i % 20), 0, 1.5f * static_cast<float>(i / 20)});
        if (masked) o->SetLayer(i % 2 == 0 ? kEnemyLayer : kHeroLayer);
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        o->AddComponent<SphereCollider>()->SetRadius(0.3f);
        if (i % 2 == 0) o->AddComponent<BenchUnit>();
    }
    SceneObject* eye = engine.CreateObject("eye");
    auto* sensor = eye->AddComponent<RangeSensor>();
    sensor->SetRange(4.0f);
    sensor->RequireComponent<BenchUnit>();
    if (masked) sensor->SetLayerMask(1u << kEnemyLayer);
    for (int i = 0; i < 4; ++i) engine.Frame(kFrame);
    benchmark::DoNotOptimize(sensor->Detected().size());  // the first query sizes the shared scratch lists
    std::uint64_t allocations = 0;
    std::int64_t queries = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        // The sensor moves every query, so each one is a real broadphase query (no cached list).
        eye->GetTransform()->SetPosition({14.0f + 0.01f * static_cast<float>(queries % 50), 0, 7.0f});
        Bench::AllocationScope scope;
        found = sensor->Detected().size();
        allocations += scope.Count();
        ++queries;
    }
    state.counters["allocs_per_query"] = static_cast<double>(allocations) / static_cast<double>(queries);
    state.counters["detected"] = static_cast<double>(found);
}
BENCHMARK(BM_RangeSensorQuery200)->Arg(0)->Arg(1);

}  // namespace
