// Animation: one frame of 60 humanoid rigs playing the shipped hero controller, attacking back to back so
// that clip events, exit transitions and crossfades happen every few frames; heap allocations per frame in
// steady state (goal 0).

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/anim/anim_components.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator.h"
#include "platform/scene/engine.h"

namespace {

using namespace Platform;

// Stands in for a unit's attack receiver: the attack routine fires "Attack" again once the clip completes.
class Attacker : public AnimationEventReceiver {
public:
    Attacker() {
        RegisterEvent("OnMeleeAttack", [this] { ++hits; });
        RegisterEvent("OnRangeAttack", [this] { ++hits; });
        RegisterEvent("OnAttackComplete", [this] { GetComponent<Animator>()->SetTrigger(attack); });
    }
    int hits = 0;
    static inline const int attack = Animator::StringToHash("Attack");
};

struct Squad {
    Engine engine;
    std::vector<Attacker*> attackers;
    Squad() {
        RegisterAnimComponents();
        for (int i = 0; i < 60; ++i) {
            SceneObject* unit = engine.CreateObject("unit");
            SceneObject* body = engine.CreateObject("body", unit->GetTransform());
            for (const char* part : {"head", "arm_l", "arm_r", "leg_l", "leg_r"})
                engine.CreateObject(part, body->GetTransform());
            engine.CreateObject("weapon", body->GetTransform()->Find("arm_r"));
            attackers.push_back(unit->AddComponent<Attacker>());
            auto* animator = unit->AddComponent<Animator>();
            animator->controller.Load(i % 2 == 0 ? "hero" : "hero_ranged");
            animator->speed = 0.8f + 0.01f * static_cast<float>(i);  // out of step with one another
            animator->SetTrigger("Attack");
        }
        for (int i = 0; i < 240; ++i) engine.Frame(1.0f / 60.0f);  // every state and transition visited
    }
};

void BM_Animators60(benchmark::State& state) {
    Squad squad;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        squad.engine.Frame(1.0f / 60.0f);
        allocations += scope.Count();
        ++frames;
    }
    int hits = 0;
    for (const Attacker* a : squad.attackers) hits += a->hits;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["hits"] = static_cast<double>(hits);  // attack events received, warm-up included
}
BENCHMARK(BM_Animators60);

}  // namespace
