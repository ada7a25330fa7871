#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/anim/animation_event_receiver.h"
#include "platform/components/engine_components.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"

namespace Platform {
namespace {

// Engine frames are at most 1/3 s long, so the clips are short: Idle loops every 0.25 s ("Loop" at its start,
// "Tick" half way); Attack plays once for 0.125 s, swinging arm_r from 0 to -90 degrees, with "Hit" half way
// and "End" at its last instant, and then goes back to Idle with a 1/16 s crossfade. Die is reachable from
// any state.
constexpr const char* ControllerText = R"({
  "triggers": ["Attack", "Die"],
  "states": [
    {"name": "Idle", "clip": {"duration": 0.25, "loop": true,
      "curves": [{"node": "arm_r", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}],
      "events": [{"time": 0.125, "name": "Tick"}, {"time": 0, "name": "Loop"}]}},
    {"name": "Attack", "clip": {"duration": 0.125,
      "curves": [{"node": "arm_r", "property": "rotation",
                  "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.125, "value": [-90, 0, 0]}]}],
      "events": [{"time": 0.125, "name": "End"}, {"time": 0.0625, "name": "Hit", "int": 3}]}},
    {"name": "Die", "clip": {"duration": 0.5}}
  ],
  "transitions": [
    {"from": "*", "to": "Die", "trigger": "Die"},
    {"from": "Idle", "to": "Attack", "trigger": "Attack"},
    {"from": "Attack", "to": "Idle", "exitTime": 1, "duration": 0.0625}
  ]
})";

constexpr float Beat = 1.0f / 32.0f;  // a quarter of the attack, seconds

class Recorder : public AnimationEventReceiver {
public:
    Recorder() {
        for (const char* name : {"Loop", "Tick", "End"}) RegisterEvent(name, [this, name] { Note(name); });
        RegisterIntEvent("Hit", [this](int value) {
            Note("Hit");
            hitValue = value;
            if (disableOnHit) GetComponent<Animator>()->SetEnabled(false);
        });
    }
    void Note(const std::string& name) { events.push_back(std::to_string(Time::FrameCount()) + ":" + name); }
    std::string Joined() const {
        std::string out;
        for (const std::string& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }
    std::vector<std::string> events;
    int hitValue = 0;
    bool disableOnHit = false;
};

struct Rig {
    Engine engine;
    SceneObject* hero = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;
    Recorder* recorder = nullptr;

    explicit Rig(const char* text = ControllerText) {
        RegisterEngineComponents();
        hero = engine.CreateObject("Hero");
        SceneObject* body = engine.CreateObject("body", hero->GetTransform());
        arm = engine.CreateObject("arm_r", body->GetTransform())->GetTransform();
        recorder = hero->AddComponent<Recorder>();
        animator = hero->AddComponent<Animator>();
        animator->controller.Set("test", AnimatorController::Parse(text, "test.controller.json"));
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }
    float ArmPitch() const { return glm::degrees(glm::pitch(arm->LocalRotation())); }
};

TEST(Animator, TriggerStaysSetUntilOneTransitionConsumesIt) {
    Rig rig;
    ASSERT_TRUE(rig.animator->controller);
    rig.Frames(1, Beat);
    EXPECT_TRUE(rig.animator->IsInState("Idle"));

    rig.animator->SetTrigger("Attack");
    rig.Frames(1, Beat);
    EXPECT_TRUE(rig.animator->IsInState("Attack"));
    EXPECT_FALSE(rig.animator->IsTriggerSet("Attack")) << "the transition consumes its trigger";

    // Set during Attack, which has no transition on it: it waits, and is taken the moment Idle is back.
    rig.animator->SetTrigger("Attack");
    rig.Frames(2, Beat);
    EXPECT_TRUE(rig.animator->IsInState("Attack"));
    EXPECT_TRUE(rig.animator->IsTriggerSet("Attack"));
    rig.Frames(1, Beat);  // the first attack ends; Idle takes the waiting trigger in the same step
    EXPECT_TRUE(rig.animator->IsInState("Attack"));
    EXPECT_FALSE(rig.animator->IsTriggerSet("Attack"));
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(), 0.0f);

    // One trigger, one transition: after this attack the animator stays in Idle.
    rig.Frames(8, Beat);
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
}

TEST(Animator, AnyStateTransitionLeavesEveryStateButNotItself) {
    Rig rig;
    rig.animator->SetTrigger("Attack");
    rig.Frames(1, Beat);
    ASSERT_TRUE(rig.animator->IsInState("Attack"));
    rig.animator->SetTrigger(Animator::StringToHash("Die"));
    rig.Frames(1, Beat);
    EXPECT_TRUE(rig.animator->IsInState("Die"));

    rig.Frames(2, Beat);
    rig.animator->SetTrigger("Die");
    rig.Frames(1, Beat);
    EXPECT_TRUE(rig.animator->IsInState("Die"));
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(), 0.25f) << "no self transition: Die was not restarted";
    EXPECT_TRUE(rig.animator->IsTriggerSet("Die"));
}

struct EventCase {
    const char* name;
    float speed;
    std::vector<float> steps;  // frame lengths, seconds
    const char* expected;      // "<frame>:<event>" in firing order; frame 1 is the first of the case
};
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorEvents : public testing::TestWithParam<EventCase> {};

TEST_P(AnimatorEvents, FireOncePerPassInTimeOrder) {
    const EventCase& c = GetParam();
    Rig rig;
    rig.animator->speed = c.speed;
    rig.animator->SetTrigger("Attack");  // taken at the first step, before Idle plays at all
    for (float dt : c.steps) rig.engine.Frame(dt);
    EXPECT_EQ(rig.recorder->Joined(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorEvents,
    testing::Values(
        EventCase{"StepByStep", 1.0f, {Beat, Beat, Beat, Beat, Beat}, "2:Hit 4:End 4:Loop"},
        EventCase{"PlaybackSpeedTwo", 2.0f, {Beat, Beat, Beat, Beat}, "1:Hit 2:End 2:Loop 4:Tick"},
        // One frame that covers the attack and one and a half passes of Idle: each event of each pass once.
        EventCase{"FrameLongerThanClips", 2.0f, {0.25f}, "1:Hit 1:End 1:Loop 1:Tick 1:Loop 1:Tick"},
        // Frames that end exactly on the loop boundary: the boundary's event fires once, not twice.
        EventCase{"FramesOnBoundaries",
                  1.0f,
                  {0.125f, 0.25f, 0.25f},
                  "1:Hit 1:End 1:Loop 2:Tick 2:Loop 3:Tick 3:Loop"},
        EventCase{"SpeedZero", 0.0f, {0.25f, 0.25f}, ""}),
    [](const testing::TestParamInfo<EventCase>& p) { return std::string(p.param.name); });

TEST(Animator, UnknownEventWarnsOncePerClipAndName) {
    constexpr const char* text = R"({"states": [{"name": "Idle", "clip": {"duration": 0.25, "loop": true,
        "events": [{"time": 0.1, "name": "Nope"}, {"time": 0.2, "name": "Tick"}]}}]})";
    LogCapture capture;
    Rig rig(text);
    // A second animator on the same controller, and a receiver for "Nope" on a child: only the animator's own
    // object counts.
    SceneObject* other = rig.engine.CreateObject("Other");
    other->AddComponent<Recorder>();
    other->AddComponent<Animator>()->controller.CopyFrom(rig.animator->controller);
    auto* childReceiver =
        rig.engine.CreateObject("child", rig.hero->GetTransform())->AddComponent<Recorder>();
    childReceiver->RegisterEvent("Nope", [childReceiver] { childReceiver->Note("Nope"); });

    rig.Frames(4, 0.25f);
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              std::vector<std::string>{"Animation event 'Nope' of clip 'Idle' has no receiver on 'Hero'"});
    EXPECT_TRUE(childReceiver->events.empty());
    EXPECT_EQ(rig.recorder->events.size(), 4u) << "known events still fire, once per pass";
}

// Files cannot give such numbers any more (clips last at least a millisecond, states play at most 100 times
// as fast), but a controller made in code can: each step still ends, after a bounded number of passes.
struct ExtremeCase {
    const char* name;
    float duration;
    float stateSpeed;
    float animatorSpeed;
};
void PrintTo(const ExtremeCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorExtremes : public testing::TestWithParam<ExtremeCase> {};

TEST_P(AnimatorExtremes, EveryStepEndsAfterBoundedPasses) {
    const ExtremeCase& c = GetParam();
    Rig rig(R"({"states": [{"name": "Idle", "clip": {"duration": 0.25, "loop": true,
        "events": [{"time": 0, "name": "Loop"}, {"time": 0.001, "name": "Tick"}]}}]})");
    auto controller = std::make_shared<AnimatorController>(*rig.animator->controller.Shared());
    auto clip = std::make_shared<AnimationClip>(*controller->states[0].clip);
    clip->duration = c.duration;
    controller->states[0].clip = clip;
    controller->states[0].speed = c.stateSpeed;
    rig.animator->controller.Set("extreme", controller);
    rig.animator->speed = c.animatorSpeed;
    constexpr int frames = 4;
    rig.Frames(frames, 1.0f / 60.0f);
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    const std::size_t fired = rig.recorder->events.size();
    EXPECT_GE(fired, 1u);
    EXPECT_LE(fired, std::size_t{frames} * 1001 * 2) << "at most 1001 passes of both events a step";
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorExtremes,
                         testing::Values(ExtremeCase{"TinyDuration", 1e-30f, 1.0f, 1.0f},
                                         ExtremeCase{"HugeStateSpeed", 0.25f, 1e20f, 1.0f},
                                         ExtremeCase{"HugeAnimatorSpeed", 0.25f, 1.0f, FLT_MAX},
                                         ExtremeCase{"AllAtOnce", 1e-30f, FLT_MAX, FLT_MAX}),
                         [](const testing::TestParamInfo<ExtremeCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(Animator, PoseFollowsTheClipAndCrossfadesBack) {
    Rig rig;
    rig.animator->SetTrigger("Attack");
    rig.Frames(2, Beat);
    EXPECT_NEAR(rig.ArmPitch(), -45.0f, 0.01f);
    EXPECT_EQ(rig.recorder->hitValue, 3);
    rig.Frames(2, Beat);  // end of Attack, into Idle: the blend starts at -90
    EXPECT_TRUE(rig.animator->IsInTransition());
    EXPECT_NEAR(rig.ArmPitch(), -90.0f, 0.01f);
    rig.Frames(1, Beat);  // half of the crossfade towards Idle's 0
    EXPECT_NEAR(rig.ArmPitch(), -45.0f, 0.01f);
    rig.Frames(1, Beat);
    EXPECT_NEAR(rig.ArmPitch(), 0.0f, 0.01f);
    EXPECT_FALSE(rig.animator->IsInTransition());
}

TEST(Animator, DisabledAnimatorFreezesPoseAndFiresNothing) {
    Rig rig;
    rig.animator->SetTrigger("Attack");
    rig.Frames(1, Beat);
    const float pitch = rig.ArmPitch();
    rig.animator->SetEnabled(false);
    rig.Frames(3, 0.25f);
    EXPECT_TRUE(rig.recorder->events.empty());
    EXPECT_FLOAT_EQ(rig.ArmPitch(), pitch);
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(), 0.25f);

    rig.hero->SetActive(false);
    rig.animator->SetEnabled(true);
    rig.Frames(2, 0.25f);
    EXPECT_TRUE(rig.recorder->events.empty()) << "an inactive object's animator does not step either";

    rig.hero->SetActive(true);
    rig.Frames(1, Beat);  // resumes where it stopped
    EXPECT_EQ(rig.recorder->events, std::vector<std::string>{std::to_string(Time::FrameCount()) + ":Hit"});
}

TEST(Animator, HandlerThatDisablesTheAnimatorEndsTheStep) {
    Rig rig;
    rig.recorder->disableOnHit = true;
    rig.animator->SetTrigger("Attack");
    rig.Frames(1, 0.25f);
    EXPECT_EQ(rig.recorder->Joined(), "1:Hit");
    EXPECT_TRUE(rig.animator->IsInState("Attack"));
}

TEST(Animator, UnknownTriggerWarnsOnceAndChangesNothing) {
    LogCapture capture;
    Rig rig;
    rig.animator->SetTrigger("Dance");
    rig.animator->SetTrigger("Dance");
    rig.Frames(1, Beat);
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              std::vector<std::string>{
                  "Animator of 'Hero': parameter 'Dance' does not exist in controller 'test'"});
}

}  // namespace
}  // namespace Platform
