// Pools: taking an effect from a warm cache and handing it back, against cloning and destroying it each time;
// and the plain-object pool's get and free.

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "core/components/core_components.h"
#include "core/pool/fast_pool_manager.h"
#include "core/pool/i_fast_pool_item.h"
#include "core/pool/memory_pool.h"
#include "platform/scene/component_registry.h"

namespace {

using namespace Platform;
using namespace Nimbra::Core::Runtime::Pool;

// A small effect: a root with a behaviour that hears the pool, and three parts.
class BenchEffect : public Behaviour, public IFastPoolItem {
public:
    // Counts its calls, so that the notification has a real effect to pay for; the returning side
    // is left empty.
    void OnFastInstantiate() override { ++uses; }
    void OnFastDestroy() override {}
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("scale", scale);
    }
    int uses = 0;
    float scale = 1.0f;
};

// The constructor registers component types before objects use them, adds the manager before
// calling CreatePool, and gives the template its three parts before the pool is made from it.
// effect and pool are plain pointers to things made under engine, so use them only while this
// scene lives.
struct PoolScene {
    Engine engine;
    SceneObject* effect = nullptr;
    FastPool* pool = nullptr;
    PoolScene() {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        ComponentRegistry::Register<BenchEffect>("BenchEffect");
        engine.CreateObject("pools")->AddComponent<FastPoolManager>();
        effect = engine.CreateTemplateObject("Blood");
        effect->AddComponent<BenchEffect>();
        for (int i = 0; i < 3; ++i) engine.CreateTemplateObject("part", effect->GetTransform());
        pool = FastPoolManager::CreatePool(effect, true, 8, 0);
        pool->NotificationType = PoolItemNotificationType::Interface;
        // Runs the first frame here, so that work due in it stays out of the measurements.
        engine.Frame(1.0f / 60.0f);
    }
};

void BM_FastInstantiateFromCache(benchmark::State& state) {
    PoolScene scene;
    const Vector3 at(1.0f, 0.0f, 2.0f);
    const Quaternion facing(1.0f, 0.0f, 0.0f, 0.0f);
    // Warm: the first reuse of each object sizes the engine's lists.
    for (int i = 0; i < 16; ++i) scene.pool->FastDestroy(scene.pool->FastInstantiate(at, facing, nullptr));
    std::uint64_t allocations = 0;
    std::int64_t uses = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        // Each object goes back before the next is taken, so the loop never has more than one out
        // at a time.
        SceneObject* o = scene.pool->FastInstantiate(at, facing, nullptr);
        scene.pool->FastDestroy(o);
        allocations += scope.Count();
        ++uses;
    }
    state.counters["allocs_per_use"] = static_cast<double>(allocations) / static_cast<double>(uses);
}
BENCHMARK(BM_FastInstantiateFromCache);

// The activation the pool cannot avoid, alone: what FastInstantiate + FastDestroy cost beyond it is the
// pool's.
void BM_ActivationToggleOnly(benchmark::State& state) {
    PoolScene scene;
    SceneObject* o = scene.pool->FastInstantiate(nullptr);
    for (int i = 0; i < 16; ++i) {
        o->SetActive(false);
        o->SetActive(true);
    }
    std::uint64_t allocations = 0;
    std::int64_t uses = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        // Off then on leaves the object active again, so both calls change its state in the next
        // iteration as well.
        o->SetActive(false);
        o->SetActive(true);
        allocations += scope.Count();
        ++uses;
    }
    state.counters["allocs_per_use"] = static_cast<double>(allocations) / static_cast<double>(uses);
}
BENCHMARK(BM_ActivationToggleOnly);

// Clones through the same pool's MakeClone, for comparison with the cached path. There is no
// warm-up loop, so any one-time growth in the first iterations is part of the average.
void BM_MakeCloneAndDestroy(benchmark::State& state) {
    PoolScene scene;
    const Vector3 at(1.0f, 0.0f, 2.0f);
    const Quaternion facing(1.0f, 0.0f, 0.0f, 0.0f);
    std::uint64_t allocations = 0;
    std::int64_t uses = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        SceneObject* o = scene.pool->MakeClone(at, facing, nullptr);
        o->SetActive(true);
        scene.engine.DestroyImmediate(o);
        allocations += scope.Count();
        ++uses;
        state.PauseTiming();
        // Runs with the timer paused and after scope.Count() was read, so neither its time nor its
        // allocations enter the figures; a frame per iteration keeps destroyed clones from piling
        // up.
        scene.engine.Frame(1.0f / 60.0f);  // reclaim
        state.ResumeTiming();
    }
    state.counters["allocs_per_use"] = static_cast<double>(allocations) / static_cast<double>(uses);
}
BENCHMARK(BM_MakeCloneAndDestroy);

class BenchProcess : public IPoolable {
public:
    void Reset() override { t = 0.0f; }
    float t = 0.0f;
};

void BM_MemoryPoolGetFree(benchmark::State& state) {
    MemoryPool<BenchProcess> pool(4);
    std::uint64_t allocations = 0;
    std::int64_t uses = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        std::unique_ptr<BenchProcess> p = pool.Get();
        // Changes the object in each use, so that Reset has a value to clear.
        p->t = 1.0f;
        // Moving p hands ownership back to the pool, so p must not be used after this line.
        pool.Free(std::move(p));
        allocations += scope.Count();
        ++uses;
    }
    state.counters["allocs_per_use"] = static_cast<double>(allocations) / static_cast<double>(uses);
}
BENCHMARK(BM_MemoryPoolGetFree);

}  // namespace
