// Stroke input: one finger update of the input controller (the ray cast from the main camera and, when the
// finger has moved far enough, a dot from the controller's pool) on a ground of 40 box colliders, with the
// shipped dot marker. Steady state: strokes of 200 updates, each begun by a finger-down that recycles the
// last stroke's dots, with an engine frame between strokes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "game/components/game_components.h"
#include "game/input/input_controller.h"
#include "platform/assets/resources.h"
#include "platform/camera/camera.h"
#include "platform/input/finger.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/engine.h"

namespace {

using namespace Platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kDotsPerStroke = 200;

// Arg 0: the finger moves 0.3 units a frame along the ground (a dot every update); arg 1: it moves 0.01
// (the ray cast and the spacing test only).
void BM_InputFingerUpdate(benchmark::State& state) {
    const bool dropping = state.range(0) == 0;
    Trailblade::RegisterGameComponents();
    Engine engine;
    SceneObject* plane = engine.CreateObject("Plane");
    plane->GetTransform()->SetPosition({0, -0.25f, 0});
    plane->AddComponent<BoxCollider>()->SetSize({80, 0.5f, 80});
    for (int i = 0; i < 40; ++i) {  // walls and props the rays pass by
        SceneObject* wall = engine.CreateObject("Wall");
        wall->GetTransform()->SetPosition({-30.0f + 1.5f * static_cast<float>(i), 1, 20});
        wall->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
    }
    SceneObject* eye = engine.CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform()->SetPosition({0, 16, -14});
    eye->GetTransform()->SetEulerAngles({50, 0, 0});
    Camera* camera = eye->AddComponent<Camera>();
    auto* input = engine.CreateObject("Input")->AddComponent<Trailblade::InputController>();
    input->Dot = Resources::Load("game/dot");
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);

    // Screen points of a stroke across the ground, one per update.
    std::vector<Vector2> points;
    for (int k = 0; k < kDotsPerStroke; ++k) {
        const float step = dropping ? 0.3f : 0.01f;
        const Vector3 screen = camera->WorldToScreenPoint({-25.0f + step * static_cast<float>(k), 0, 2.0f});
        points.emplace_back(screen.x, screen.y);
    }
    Finger finger;
    finger.id = 1;
    // Warm-up: one whole stroke grows the pool and the lists to their steady size.
    for (int round = 0; round < 2; ++round) {
        engine.Frame(kFrame);
        for (int k = 0; k < kDotsPerStroke; ++k) {
            finger.screenPosition = points[static_cast<std::size_t>(k)];
            if (k == 0)
                input->OnFingerDown(finger);
            else
                input->OnFingerUpdate(finger);
        }
    }
    std::uint64_t allocations = 0;
    std::int64_t updates = 0;
    std::size_t dots = 0;
    for (auto _ : state) {
        const int k = static_cast<int>(updates % kDotsPerStroke);
        if (k == 0) {
            // The frames between strokes (the engine compacts its update list there).
            state.PauseTiming();
            engine.Frame(kFrame);
            state.ResumeTiming();
        }
        finger.screenPosition = points[static_cast<std::size_t>(k)];
        Bench::AllocationScope scope;
        if (k == 0)
            input->OnFingerDown(finger);
        else
            input->OnFingerUpdate(finger);
        allocations += scope.Count();
        dots = input->Dots.size();
        ++updates;
    }
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / static_cast<double>(updates);
    state.counters["dots"] = static_cast<double>(dots);
}
BENCHMARK(BM_InputFingerUpdate)->Arg(0)->Arg(1);

}  // namespace
