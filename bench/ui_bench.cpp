// UI: one frame of a full canvas (60 graphics, 10 labels, a fading panel, a finger held and moving) laid out,
// hit tested and turned into its draw list.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "platform/device/screen.h"
#include "platform/input/touch_input.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace Platform;

SceneObject* Element(Engine& engine, const char* name, Transform* parent, Vector2 anchor, Vector2 position,
                     Vector2 size) {
    SceneObject* o = engine.CreateObject(name, parent);
    RectTransform* rect = RectTransform::Require(o);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return o;
}

struct FullCanvas {
    Engine engine;
    TouchInput& input = engine.Service<TouchInput>();
    UiPanel* fading = nullptr;
    int clicks = 0;

    FullCanvas() {
        Screen::SetSize(1080, 1920);
        RegisterUiComponents();
        UiSpriteLibrary::Add("icon", {"ui/icons.png", {0, 0}, {0.5f, 0.5f}, {128, 128}, {64, 64}, {}});
        UiSpriteLibrary::Add("frame",
                             {"ui/frames.png", {0, 0}, {1, 1}, {64, 64}, {32, 32}, {16, 16, 16, 16}});
        SceneObject* root = engine.CreateObject("canvas");
        RectTransform::Require(root);
        root->AddComponent<Canvas>();
        // Six panels of ten graphics: a sliced frame, icons, flat bars; a button and a label on the first
        // five.
        for (int p = 0; p < 6; ++p) {
            SceneObject* panel = Element(engine, "panel", root->GetTransform(), {0.5f, 1.0f},
                                         {0.0f, -150.0f - 300.0f * static_cast<float>(p)}, {1000, 280});
            UiPanel* animated = panel->AddComponent<UiPanel>();
            if (p == 5) fading = animated;
            for (int g = 0; g < 10; ++g) {
                SceneObject* o = Element(engine, "item", panel->GetTransform(), {0.0f, 0.5f},
                                         {60.0f + 95.0f * static_cast<float>(g), 0.0f}, {90, 90});
                Image* image = o->AddComponent<Image>();
                if (g == 0) {
                    image->SetSprite("frame");
                    image->SetType(ImageType::Sliced);
                } else if (g % 2 == 1) {
                    image->SetSprite("icon");
                }
                if (g == 9 && p < 5) {
                    o->AddComponent<Button>()->AddOnClick([this] { ++clicks; });
                    SceneObject* text =
                        Element(engine, "label", o->GetTransform(), {0.5f, 0.5f}, {0, 0}, {200, 60});
                    Label* label = text->AddComponent<Label>();
                    label->SetText("Level " + std::to_string(p + 1));
                    label->SetAlignment(TextAlignment::MiddleCenter);
                }
            }
        }
        for (int i = 0; i < 5; ++i) {
            SceneObject* text = Element(engine, "counter", root->GetTransform(), {0.0f, 0.0f},
                                        {150.0f + 200.0f * static_cast<float>(i), 60.0f}, {180, 60});
            text->AddComponent<Label>()->SetText(std::to_string(1000 * (i + 1)) + " gold");
        }
        fading->hideDuration = 1e9f;  // fades for the whole run: colours change every frame, meshes never
        fading->hideEase = UiEase::Linear;
        fading->Hide();
        input.Press(1, {540, 30});  // a finger held on the game area, moving every frame
        for (int i = 0; i < 4; ++i) Step(i);
    }
    ~FullCanvas() {
        UiSpriteLibrary::Clear();
        Screen::Reset();
    }
    void Step(int frame) {
        input.Move(1, {540.0f + static_cast<float>(frame % 50), 30.0f});
        engine.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(engine.Service<UiSystem>().BuildDrawList().Vertices().data());
    }
};

void BM_UiCanvasFrame(benchmark::State& state) {
    FullCanvas scene;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        scene.Step(static_cast<int>(frames));
        allocations += scope.Count();
        ++frames;
    }
    const UiDrawList& list = scene.engine.Service<UiSystem>().DrawList();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
    state.counters["batches"] = static_cast<double>(list.Batches().size());
}
BENCHMARK(BM_UiCanvasFrame);

}  // namespace
