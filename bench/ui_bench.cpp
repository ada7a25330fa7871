// UI: one frame of a full canvas (60 graphics, 10 labels, a fading panel, a finger held and moving) laid out,
// hit tested and turned into its draw list.

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/bench_scenes.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace Platform;

void BM_UiCanvasFrame(benchmark::State& state) {
    Engine engine;
    Bench::FullCanvas scene(engine);
    for (int i = 0; i < 4; ++i) scene.Step(i);
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        scene.Step(static_cast<int>(frames));
        allocations += scope.Count();
        ++frames;
    }
    const UiDrawList& list = engine.Service<UiSystem>().DrawList();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
    state.counters["batches"] = static_cast<double>(list.Batches().size());
}
BENCHMARK(BM_UiCanvasFrame);

}  // namespace
