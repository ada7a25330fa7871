// Engine core: one frame of a steady scene, and instantiating a 20-object template.

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"

namespace {

using namespace Platform;

// Per-frame load for the scenes below. Its target reference also gives a template copy an object
// link to deal with, besides the plain speed value.
class Spinner : public Behaviour {
public:
    void Update() override {
        angle += speed * Time::DeltaTime();
        // One subtraction is enough while a step stays below 360 degrees: at the default speed, a
        // frame of 1/60 s adds 1.5.
        if (angle > 360.0f) angle -= 360.0f;
    }
    // Visits the base class's fields first, then speed and target; angle is not passed to the
    // visitor, being running state.
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("speed", speed);
        v.Field("target", target);
    }
    float angle = 0.0f;
    float speed = 90.0f;  // degrees per second
    Ref<SceneObject> target;
};

class Waiter : public Behaviour {
public:
    void Start() override { StartRoutine(IeLoop()); }
    Routine IeLoop() {
        // Static, so all Waiters and every pass of the loop share one wait object instead of
        // building a new one.
        static const WaitForSeconds wait{0.5f};
        // Never finishes by itself; with frames of 1/60 s a half-second wait spans about 30 of
        // them, so a routine is idle in most frames.
        while (true) {
            ++ticks;
            co_await wait;
        }
    }
    int ticks = 0;
};

// Each benchmark calls this during its setup, so the same names are registered repeatedly within
// one process.
void RegisterBenchTypes() {
    ComponentRegistry::Register<Spinner>("BenchSpinner");
    ComponentRegistry::Register<Waiter>("BenchWaiter");
}

struct SteadyScene {
    Engine engine;
    SteadyScene() {
        RegisterBenchTypes();
        // Each of the 100 groups below starts one routine through its Waiter, so 128 leaves some
        // room to spare.
        engine.Routines().Reserve(128);
        // Gives 100 x (1 + 10) = 1100 objects, carrying 1000 Spinners and 100 Waiters.
        for (int i = 0; i < 100; ++i) {
            SceneObject* group = engine.CreateObject("group");
            for (int k = 0; k < 10; ++k)
                engine.CreateObject("spinner", group->GetTransform())->AddComponent<Spinner>();
            group->AddComponent<Waiter>();
        }
        for (int i = 0; i < 4; ++i) engine.Frame(1.0f / 60.0f);  // warm: starts, first waits, list growth
    }
};

void BM_FrameSteadyScene(benchmark::State& state) {
    SteadyScene scene;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Made anew each iteration, so the count covers this one frame and none of the scene
        // setup.
        Bench::AllocationScope scope;
        scene.engine.Frame(1.0f / 60.0f);
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameSteadyScene);

SceneObject* BuildTemplate(Engine& engine) {
    // 1 root, 4 limbs of 4 parts, 3 props: 20 objects, internal references on every spinner.
    SceneObject* root = engine.CreateTemplateObject("unit");
    root->AddComponent<Waiter>();
    for (int limb = 0; limb < 4; ++limb) {
        SceneObject* l = engine.CreateTemplateObject("limb", root->GetTransform());
        // Three parts plus the limb itself make four objects per limb: 1 + 4 x 4 + 3 = 20 in
        // total.
        for (int part = 0; part < 3; ++part) {
            SceneObject* p = engine.CreateTemplateObject("part", l->GetTransform());
            p->AddComponent<Spinner>()->target = root;
        }
        // Limbs point at themselves while parts point at the root, so the copy meets both self
        // references and references to an ancestor.
        l->AddComponent<Spinner>()->target = l;
    }
    for (int prop = 0; prop < 3; ++prop) engine.CreateTemplateObject("prop", root->GetTransform());
    return root;
}

void BM_InstantiateTemplate20(benchmark::State& state) {
    Engine engine;
    RegisterBenchTypes();
    SceneObject* source = BuildTemplate(engine);
    for (auto _ : state) {
        SceneObject* copy = engine.Instantiate(source);
        benchmark::DoNotOptimize(copy);
        engine.DestroyImmediate(copy);
        // The measured time is the copy plus its destruction; the frame that follows is kept out
        // of it.
        state.PauseTiming();
        engine.Frame(1.0f / 60.0f);  // reclaim
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate20);

}  // namespace

namespace {

// Reactivating and deactivating a 20-object tree, as a pool does when it hands objects out and takes them
// back.
void BM_ReactivateTree20(benchmark::State& state) {
    Engine engine;
    RegisterBenchTypes();
    SceneObject* live = engine.Instantiate(BuildTemplate(engine));
    // Runs the measured cycle beforehand, so first-time growth is not counted; the tree ends up
    // active, as each iteration expects.
    for (int i = 0; i < 4; ++i) {
        live->SetActive(false);
        live->SetActive(true);
    }
    std::uint64_t allocations = 0;
    std::int64_t cycles = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        live->SetActive(false);
        live->SetActive(true);
        allocations += scope.Count();
        ++cycles;
    }
    state.counters["allocs_per_cycle"] = static_cast<double>(allocations) / static_cast<double>(cycles);
}
BENCHMARK(BM_ReactivateTree20);

}  // namespace
