// Tweens: one frame of 500 running tweens (heights, rotations, scales and shakes mixed), each restarting a
// new tween from its completion callback, so records are finished, recycled and made every frame. Reported:
// the frame's cost and its heap allocations in steady state (the goal is 0).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tweens.h"

namespace {

using namespace Platform;

constexpr float kFrame = 1.0f / 60.0f;

struct TweenScene {
    Engine engine;
    std::vector<Transform*> targets;
    int started = 0;

    explicit TweenScene(int count) {
        engine.Service<TweenManager>().Reserve(static_cast<std::size_t>(count) * 2);
        for (int i = 0; i < count; ++i) {
            targets.push_back(engine.CreateObject("tweened")->GetTransform());
            Start(i);
        }
        for (int i = 0; i < 200; ++i) engine.Frame(kFrame);  // every kind has finished and restarted
    }

    // A tween of kind i % 4, 0.3 to 1.2 seconds long; its callback (two pointers' worth of capture, inside
    // std::function's own buffer) starts the next one.
    void Start(int i) {
        Transform* t = targets[static_cast<std::size_t>(i)];
        const float duration = 0.3f + 0.1f * static_cast<float>((i * 7 + started++) % 10);
        Tween tween;
        switch (i % 4) {
            case 0:
                tween = Tweens::MoveY(t, t->Position().y > 0.5f ? 0.0f : 1.0f, duration);
                break;
            case 1:
                tween = Tweens::Rotate(t, Vector3(0, static_cast<float>(started % 360), 0), duration);
                break;
            case 2:
                tween =
                    Tweens::Scale(t, t->LocalScale().x > 1.5f ? 1.0f : 2.0f, duration).SetEase(Ease::OutBack);
                break;
            default:
                tween = Tweens::ShakeRotation(t, duration, 10.0f, 30, 90.0f, true);
                break;
        }
        tween.OnComplete([this, i] { Start(i); });
    }
};

void BM_TweensFrame(benchmark::State& state) {
    TweenScene scene(static_cast<int>(state.range(0)));
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        scene.engine.Frame(kFrame);
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["tweens"] = static_cast<double>(scene.engine.Service<TweenManager>().ActiveCount());
}
BENCHMARK(BM_TweensFrame)->ArgName("tweens")->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
