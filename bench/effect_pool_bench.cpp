// Pooled effects: taking a blood effect from the spawner and handing it back, and frames in which hits keep
// spawning effects that return themselves after their lifetime; heap allocations in steady state (goal 0).

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "core/components/core_components.h"
#include "core/pool/fast_pool_manager.h"
#include "game/data/game_data.h"
#include "platform/fx/particle_system.h"
#include "ui/effects/effect.h"
#include "ui/effects/effects_components.h"

namespace {

using namespace Platform;
using namespace Trailblade;

// The running game's data with a Blood effect of two parts, like the shipped one.
struct EffectScene {
    Engine engine;
    GameData data;
    EffectScene() {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterEffectsComponents();
        engine.CreateObject("pools")->AddComponent<Nimbra::Core::Runtime::Pool::FastPoolManager>();
        SceneObject* blood = engine.CreateTemplateObject("Blood");
        Effect* effect = blood->AddComponent<Effect>();
        effect->effectType = EffectType::Blood;
        effect->time = 0.5f;
        for (const char* part : {"Splash", "Hit"}) {
            ParticleSystem* system =
                engine.CreateTemplateObject(part, blood->GetTransform())->AddComponent<ParticleSystem>();
            system->looping = false;
            system->duration = 0.1f;
            system->rateOverTime = 0.0f;
            system->bursts = {{0.0f, 16.0f}};
            system->startLifetime = {0.3f, 0.45f};
            system->maxParticles = 24;
        }
        data.objectPooler.effects.resize(8);
        data.objectPooler.effects[4] = blood;
        GameData::SetCurrent(&data);
    }
    ~EffectScene() { GameData::SetCurrent(nullptr); }
};

void BM_SpawnAndReturnEffect(benchmark::State& state) {
    EffectScene scene;
    const ObjectPooler& pooler = scene.data.objectPooler;
    const Vector3 at(1.0f, 0.9f, 2.0f);
    // Warm: the pool is made, and the engine's lists have grown to what 64 uses between frames leave.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 64; ++i) {
            Effect* e = pooler.SpawnEffect(EffectType::Blood, at, nullptr);
            pooler.DestroyEffect(EffectType::Blood, e->GetSceneObject());
        }
        scene.engine.Frame(1.0f / 60.0f);
    }
    std::uint64_t allocations = 0;
    std::int64_t uses = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        Effect* e = pooler.SpawnEffect(EffectType::Blood, at, nullptr);
        pooler.DestroyEffect(EffectType::Blood, e->GetSceneObject());
        allocations += scope.Count();
        // The frame tidies what effects leave behind in the engine's lists (uncounted, as in play).
        if (++uses % 64 == 0) {
            state.PauseTiming();
            scene.engine.Frame(1.0f / 60.0f);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_use"] = static_cast<double>(allocations) / static_cast<double>(uses);
}
BENCHMARK(BM_SpawnAndReturnEffect);

// Two hits a frame, each effect living 0.5 s: about 60 out at once, as many returning as taken.
void BM_FrameWithEffectsReturningThemselves(benchmark::State& state) {
    EffectScene scene;
    const ObjectPooler& pooler = scene.data.objectPooler;
    int hit = 0;
    auto frame = [&] {
        for (int k = 0; k < 2; ++k, ++hit)
            pooler.SpawnEffect(EffectType::Blood, Vector3(static_cast<float>(hit % 7), 0.9f, 0.0f), nullptr);
        scene.engine.Frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 120; ++i) frame();  // past one lifetime: the pool holds what the steady state needs
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        frame();
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithEffectsReturningThemselves);

}  // namespace
