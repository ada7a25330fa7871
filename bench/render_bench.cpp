// Renderer, CPU side: building one frame's draw lists (culling, sorting, batching of meshes and shadow
// casters, particle quads and lightning strips, the canvas's draw list) for a level-sized scene, without a
// GPU, and the heap allocations that costs in steady state.

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/device/screen.h"
#include "platform/fx/fx_system.h"
#include "platform/render/effect_lists.h"
#include "platform/render/level_scene_fixture.h"
#include "platform/render/render_lists.h"
#include "platform/render/render_world.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace Platform;

void BM_BuildRenderListsLevelScene(benchmark::State& state) {
    Engine engine;
    Screen::SetSize(1080, 1920);
    LevelSceneFixture scene(engine);
    RenderWorld& world = engine.Service<RenderWorld>();
    std::vector<Transform*> moving;  // every character root walks a little each frame, as in play
    for (SceneObject* root : engine.Roots())
        if (root->Name() == "Character") moving.push_back(root->GetTransform());
    for (int i = 0; i < 2; ++i) engine.Frame(1.0f / 60.0f);  // the effects fill
    const FxSystem* fx = engine.FindService<FxSystem>();
    RenderLists lists;
    EffectLists effects;
    UiSystem& ui = engine.Service<UiSystem>();
    auto build = [&] {
        const CameraView view = CameraView::From(*scene.camera);
        lists.Build(world, view);
        effects.Build(fx, view);
        lists.AddExtra(effects.DrawCalls(), effects.Triangles());
        const UiDrawList& canvas = ui.BuildDrawList();
        lists.AddExtra(static_cast<std::uint32_t>(canvas.Batches().size()), canvas.Indices().size() / 3);
    };
    for (int i = 0; i < 3; ++i) build();  // warm: list capacity

    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    float phase = 0.0f;
    for (auto _ : state) {
        phase += 0.01f;
        for (Transform* t : moving) t->Translate({0.0f, 0.0f, phase > 1.0f ? -0.01f : 0.01f});
        if (phase > 2.0f) phase = 0.0f;
        Bench::AllocationScope scope;
        build();
        allocations += scope.Count();
        ++frames;
        benchmark::DoNotOptimize(lists.Stats().drawCalls);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["draw_calls"] = static_cast<double>(lists.Stats().drawCalls);
    state.counters["visible"] = static_cast<double>(lists.Stats().visible);
    state.counters["particles"] = static_cast<double>(effects.Quads().size());
    Screen::Reset();
}
BENCHMARK(BM_BuildRenderListsLevelScene)->Unit(benchmark::kMicrosecond);

}  // namespace
