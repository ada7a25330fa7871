#pragma once
// Plays an animator controller on the rig under its object: trigger parameters, one layer of states with
// clips, transitions, playback speed, and the clips' events sent to the receivers on its own object.
//
// Each frame (FrameStage::Animation, after Update and routines) an active, enabled animator:
//   1. takes a transition that is ready now: any-state transitions first, then the current state's, in file
//      order; a transition is ready when its trigger is set (a trigger stays set until a transition that
//      needs it fires, which resets it) and its state has reached its exit time;
//   2. advances the current state by delta time x `speed` x the state's speed; an exit-time transition that
//      comes due inside the step fires at that moment, after the events up to it, and the rest of the step
//      plays the next state;
//   3. fires every clip event it passed, in time order, once per pass (a looping clip fires them again each
//      loop; a step longer than the clip fires each pass in turn; an event at the end of a clip fires before
//      the transition that leaves it);
//   4. writes the sampled pose into the rig's nodes, blended over the transition's crossfade from the pose
//   the
//      nodes had when it began.
// A disabled or inactive animator is not stepped: its pose freezes and no events fire; it resumes where it
// stopped. The current state is the transition's destination from the moment the transition fires.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Platform {

class AnimationSystem;
class Transform;

class Animator : public Behaviour {
public:
    // Fields
    // -----------------------------------------------------------------------------------------------------
    AssetRef<AnimatorController>
        controller;      // a new controller takes effect at the next step or trigger call
    float speed = 1.0f;  // playback rate of the whole animator, at least 0

    // The animation system's id of a parameter or state name, for code that keeps ids in tables.
    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // Triggers
    // --------------------------------------------------------------------------------------------------- A
    // name the controller does not declare logs one warning per controller and name, and changes nothing.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    bool IsTriggerSet(std::string_view name) const;

    // State (the one layer, layer 0)
    // -----------------------------------------------------------------------------
    bool IsInState(std::string_view stateName) const;
    const std::string& CurrentStateName() const;  // empty without a controller
    float NormalizedTime() const;  // of the current state: 1 = one pass, counting on across loops
    bool IsInTransition() const;   // a crossfade is blending
    // Jumps to a state at once (no crossfade, no trigger), `normalizedTime` into it. Unknown names warn.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Finds the rig's nodes again (after parts of the rig were added, renamed or replaced).
    void Rebind();

    // Behaviour
    // --------------------------------------------------------------------------------------------------
    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    // Engine side: one step of `deltaTime` scaled seconds.
    void Step(float deltaTime);

private:
    friend class AnimationSystem;
    struct FadeValue {
        Vector3 value{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    bool EnsureBound();
    void Bind();
    Transform* FindNode(const std::string& name) const;
    int ReadyTransition() const;
    int DueExitTransition(double from, double to, double& at) const;
    void TakeTransition(int index);
    void Enter(int state, double time, float fadeSeconds);
    bool FireEvents(double from, double to);
    void Dispatch(const AnimationEvent& event, const AnimationClip& clip);
    void ApplyPose();
    bool StillPlaying(std::uint32_t switchesBefore) const;
    void WarnUnknownParameter(std::string_view name, int id) const;
    AnimationSystem* System() const;

    // The controller in use and the playback state.
    std::shared_ptr<const AnimatorController> bound;
    std::vector<char> triggerValues;
    int state = -1;
    double stateTime = 0.0;      // clip seconds since the state began, counting on across loops
    bool atStart = true;         // events at time 0 of the state have not fired yet
    std::uint32_t switches = 0;  // state changes so far; handlers that change state end the step

    // Rig: per state, per curve of its clip, the node it moves; crossfade start values per curve.
    std::vector<std::vector<Ref<Transform>>> nodes;
    std::vector<FadeValue> fadeFrom;
    float fadeDuration = 0.0f;  // seconds; 0 when not blending
    float fadeElapsed = 0.0f;   // seconds

    std::int32_t systemSlot = -1;  // index in the animation system's list
};

}  // namespace Platform
