// Animation: one frame of 60 humanoid rigs playing the shipped hero controller, attacking back to back so
// that clip events, exit transitions and crossfades happen every few frames; heap allocations per frame in
// steady state (goal 0).

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/bench_scenes.h"
#include "platform/scene/engine.h"

namespace {

using namespace Platform;

struct Squad {
    Engine engine;
    int* hits = nullptr;
    Squad() {
        Bench::BuildAnimatedSquad(engine, 60, &hits);
        for (int i = 0; i < 240; ++i) engine.Frame(1.0f / 60.0f);  // every state and transition visited
    }
};

void BM_Animators60(benchmark::State& state) {
    Squad squad;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        squad.engine.Frame(1.0f / 60.0f);
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["hits_of_one_unit"] = static_cast<double>(*squad.hits);  // attack events, warm-up included
}
BENCHMARK(BM_Animators60);

}  // namespace
