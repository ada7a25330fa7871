// Effects: one frame of 20 particle systems holding about 200 particles each, and of 10 lightning bolts whose
// strips are rebuilt as the renderer would; heap allocations per frame in steady state (goal 0).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bench_scenes.h"
#include "platform/components/engine_components.h"
#include "platform/fx/lightning_bolt.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/engine.h"

namespace {

using namespace Platform;

void BM_ParticleSystems20x200(benchmark::State& state) {
    Engine engine;
    const std::vector<ParticleSystem*> systems = Bench::BuildParticleField(engine, 20);
    // 180 frames of 1/60 s are 3 seconds of simulated time, all spent before the first allocation
    // is counted.
    for (int i = 0; i < 180; ++i) engine.Frame(1.0f / 60.0f);  // full: births balance deaths
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    std::size_t particles = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        engine.Frame(1.0f / 60.0f);
        allocations += scope.Count();
        ++frames;
    }
    // Sums the particles of all 20 systems as they stand after the last frame, not an average over
    // the run; a total near 4000 matches the intended load.
    for (const ParticleSystem* s : systems) particles += s->ParticleCount();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["particles"] = static_cast<double>(particles);
}
BENCHMARK(BM_ParticleSystems20x200);

void BM_LightningBolts10(benchmark::State& state) {
    Engine engine;
    RegisterEngineComponents();
    std::vector<LightningBolt*> bolts;
    for (int i = 0; i < 10; ++i) {
        SceneObject* from = engine.CreateObject("from");
        SceneObject* to = engine.CreateObject("to");
        // The height runs from 0 to 9, so each bolt gets a different end point.
        to->GetTransform()->SetPosition({5, static_cast<float>(i), 3});
        auto* bolt = engine.CreateObject("bolt")->AddComponent<LightningBolt>();
        bolt->source = from;
        bolt->destination = to;
        bolt->generations = 6;
        bolts.push_back(bolt);
    }
    // Shared by all bolts and declared outside the loops, so storage grown in one call can be
    // reused by the next.
    std::vector<StripVertex> strip;
    const Vector3 camera(0, 10, -10);
    // Does the same work as the measured loop, frame and strips alike, so the strip's early growth
    // happens before counting starts.
    for (int i = 0; i < 10; ++i) {
        engine.Frame(1.0f / 60.0f);
        for (const LightningBolt* bolt : bolts) bolt->BuildStrip(camera, strip);
    }
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        engine.Frame(1.0f / 60.0f);
        // Strip building sits inside the allocation scope, so both the time and the count cover
        // the frame plus ten strips.
        for (const LightningBolt* bolt : bolts) {
            bolt->BuildStrip(camera, strip);
            // The next bolt reuses this buffer, so each result is marked as used before it is
            // replaced.
            benchmark::DoNotOptimize(strip.data());
        }
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_LightningBolts10);

}  // namespace
