// Presentation as a level frame sees it: 40 animators playing clips with events, 20 particle systems of 200
// particles and a canvas of 60 elements in one engine, one frame; heap allocations per frame (goal 0).

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/bench_scenes.h"

namespace {

void BM_PresentationFrame(benchmark::State& state) {
    Platform::Engine engine;
    int* hits = nullptr;
    Bench::BuildAnimatedSquad(engine, 40, &hits);
    Bench::BuildParticleField(engine, 20);
    Bench::FullCanvas canvas(engine);
    int frame = 0;
    for (; frame < 240; ++frame) canvas.Step(frame);  // every clip visited, particle counts steady
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        canvas.Step(frame++);
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_PresentationFrame);

}  // namespace
