/*
 * Advances one current state along a clock that is not wrapped at loops, fires the events it
 * passes and writes the sampled pose into the rig. EnsureBound is the gate: it binds a newly
 * assigned controller, sizes the arrays indexed by trigger, state and curve, and enters the
 * default state. Step then loops over the transitions, TakeTransition and Enter switch the state
 * and record where a crossfade starts, and FireEvents and ApplyPose produce the output. Event
 * handlers run in the middle of this and may call back into the animator, so state switches are
 * counted and checked after each dispatched event.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animation_system.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace Platform {
namespace {

// Guards against controllers that bounce between states without time passing, and against a step that
// covers an absurd number of passes of a short looping clip.
constexpr int MaxTransitionsPerStep = 8;
constexpr double MaxPassesPerStep = 1000.0;

const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

// Depth-first search below `at`, which is not tested itself. A child's whole subtree is searched
// before its next sibling, so with repeated names the first match in that order wins.
Transform* FindByName(Transform* at, const std::string& name) {
    for (Transform* child : at->Children()) {
        if (child->GetSceneObject()->Name() == name) return child;
        if (Transform* found = FindByName(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Fields and hooks
// ----------------------------------------------------------------------------------------------

void Animator::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("controller", controller);
    visitor.Field("speed", speed);
}

AnimationSystem* Animator::System() const {
    Engine* engine = GetSceneObject() != nullptr ? GetSceneObject()->GetEngine() : nullptr;
    return engine != nullptr ? &engine->Service<AnimationSystem>() : nullptr;
}

void Animator::OnEnable() {
    // Binding here lets state queries answer before the first step. An animator that cannot bind
    // yet still joins the system, because Step tries again each frame.
    EnsureBound();
    if (AnimationSystem* system = System()) system->Add(this);
}

void Animator::OnDisable() {
    Engine* engine = GetSceneObject()->GetEngine();
    if (AnimationSystem* system = engine != nullptr ? engine->FindService<AnimationSystem>() : nullptr)
        system->Remove(this);
}

// Binding
// -------------------------------------------------------------------------------------------------------

bool Animator::EnsureBound() {
    // Compares the objects, not their names: assigning a different controller restarts from its
    // default state with all triggers cleared, while assigning the same one leaves playback alone.
    if (controller.Get() != bound.get()) Bind();
    return bound != nullptr && state >= 0;
}

void Animator::Bind() {
    bound = controller.Shared();
    nodes.clear();
    state = -1;
    fadeDuration = 0.0f;
    if (!bound) {
        triggerValues.clear();
        return;
    }
    // These arrays and the node lists must be sized before Enter sets a state, since later code
    // indexes them without checks once state is 0 or more. maxCurves is the largest curve count of
    // any state, so one fade buffer serves them all.
    triggerValues.assign(bound->triggers.size(), 0);
    fadeFrom.assign(bound->maxCurves, FadeValue{});
    Rebind();
    Enter(bound->defaultState, 0.0, 0.0f);
}

void Animator::Rebind() {
    if (!bound) return;
    nodes.assign(bound->states.size(), {});
    for (std::size_t s = 0; s < bound->states.size(); ++s) {
        const AnimationClip& clip = *bound->states[s].clip;
        nodes[s].reserve(clip.curves.size());
        for (const ClipCurve& curve : clip.curves) {
            Transform* node = FindNode(curve.node);
            if (node == nullptr) {
                AnimationSystem* system = System();
                if (system != nullptr &&
                    system->FirstWarning(&clip, AnimationSystem::WarningKind::MissingNode, curve.node))
                    Log::Warning("Animation clip '" + clip.name + "' moves node '" + curve.node + "' that '" +
                                 GetSceneObject()->Name() + "' does not have");
            }
            // A missing node is stored as an empty reference instead of being left out:
            // nodes[s][i] has to belong to curve i of the clip, and the loops that use it skip the
            // empty ones.
            nodes[s].emplace_back(node);
        }
    }
}

Transform* Animator::FindNode(const std::string& name) const {
    Transform* root = GetTransform();
    // An empty name means the animator's own transform, a name with a slash is looked up as a path
    // from there, and a plain name is searched at any depth.
    if (name.empty()) return root;
    if (name.find('/') != std::string::npos) return root->Find(name);
    return FindByName(root, name);
}

// Triggers
// ------------------------------------------------------------------------------------------------------

void Animator::WarnUnknownParameter(std::string_view name, int id) const {
    AnimationSystem* system = System();
    // The label is also the key for warning once, so an unknown parameter used by name and the
    // same one used by id give one warning each.
    const std::string label = name.empty() ? "hash " + std::to_string(id) : std::string(name);
    if (system == nullptr ||
        !system->FirstWarning(bound.get(), AnimationSystem::WarningKind::UnknownParameter, label))
        return;
    Log::Warning("Animator of '" + GetSceneObject()->Name() + "': parameter '" + label +
                 "' does not exist in controller '" + controller.Name() + "'");
}

void Animator::SetTrigger(std::string_view name) {
    // Must come before the write: binding a new controller here clears all triggers and changes
    // what the indices mean.
    if (!EnsureBound()) return;
    const int index = bound->FindTrigger(AnimatorHash(name));
    if (index < 0) return WarnUnknownParameter(name, 0);
    triggerValues[static_cast<std::size_t>(index)] = 1;
}

void Animator::SetTrigger(int id) {
    if (!EnsureBound()) return;
    const int index = bound->FindTrigger(id);
    if (index < 0) return WarnUnknownParameter({}, id);
    triggerValues[static_cast<std::size_t>(index)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    ResetTrigger(AnimatorHash(name));
}

void Animator::ResetTrigger(int id) {
    if (!EnsureBound()) return;
    const int index = bound->FindTrigger(id);
    if (index >= 0) triggerValues[static_cast<std::size_t>(index)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    // Being const, this does not bind: after a new controller is assigned it answers from the old
    // one until a step or another call binds it.
    if (!bound) return false;
    const int index = bound->FindTrigger(AnimatorHash(name));
    return index >= 0 && triggerValues[static_cast<std::size_t>(index)] != 0;
}

// State
// ---------------------------------------------------------------------------------------------------------

bool Animator::IsInState(std::string_view stateName) const {
    return bound && state >= 0 && bound->states[static_cast<std::size_t>(state)].name == stateName;
}

const std::string& Animator::CurrentStateName() const {
    return bound && state >= 0 ? bound->states[static_cast<std::size_t>(state)].name : EmptyName();
}

float Animator::NormalizedTime() const {
    if (!bound || state < 0) return 0.0f;
    // Not wrapped: 5 seconds into a 2 second clip gives 2.5, which is halfway through the third
    // pass when the clip loops.
    return static_cast<float>(stateTime / bound->states[static_cast<std::size_t>(state)].clip->duration);
}

bool Animator::IsInTransition() const {
    return fadeDuration > 0.0f;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!EnsureBound()) return;
    const int index = bound->FindState(stateName);
    if (index < 0) {
        AnimationSystem* system = System();
        if (system != nullptr &&
            system->FirstWarning(bound.get(), AnimationSystem::WarningKind::UnknownState, stateName))
            Log::Warning("Animator of '" + GetSceneObject()->Name() + "': state '" + std::string(stateName) +
                         "' does not exist in controller '" + controller.Name() + "'");
        return;
    }
    const double duration = bound->states[static_cast<std::size_t>(index)].clip->duration;
    // A normalizedTime of 0.25 in a 2 second clip enters at 0.5 seconds. Events at or before the
    // entry time are then passed over; only an entry at 0 fires the events at time 0. Negative
    // values count as 0.
    Enter(index, std::max(0.0f, normalizedTime) * duration, 0.0f);
}

// Makes newState current but writes no pose; the caller's step or the next one does that. The node
// lists must already match the bound controller.
void Animator::Enter(int newState, double time, float fadeSeconds) {
    const AnimationClip& clip = *bound->states[static_cast<std::size_t>(newState)].clip;
    fadeDuration = fadeSeconds;
    fadeElapsed = 0.0f;
    if (fadeSeconds > 0.0f) {
        // Blend from where the nodes are now: the pose of the state being left, or of an unfinished blend.
        const std::vector<Ref<Transform>>& targets = nodes[static_cast<std::size_t>(newState)];
        // Start values are kept per curve of the new clip. A node that only the old clip moved has
        // no entry here and stays where it was left.
        for (std::size_t i = 0; i < clip.curves.size(); ++i) {
            const Transform* node = targets[i].Get();
            if (node == nullptr) continue;
            switch (clip.curves[i].property) {
                case ClipProperty::Position:
                    fadeFrom[i].value = node->LocalPosition();
                    break;
                case ClipProperty::Rotation:
                    fadeFrom[i].rotation = node->LocalRotation();
                    break;
                case ClipProperty::Scale:
                    fadeFrom[i].value = node->LocalScale();
                    break;
            }
        }
    }
    state = newState;
    stateTime = time;
    atStart = time <= 0.0;
    // Counts entries rather than different states, so a handler that restarts the state already
    // playing is noticed too.
    ++switches;
}

// Transitions
// ---------------------------------------------------------------------------------------------------

int Animator::ReadyTransition() const {
    const double duration = bound->states[static_cast<std::size_t>(state)].clip->duration;
    auto ready = [&](const AnimatorTransition& t) {
        if (t.trigger >= 0 && triggerValues[static_cast<std::size_t>(t.trigger)] == 0) return false;
        // A negative exitTime means there is no time condition. Otherwise it counts passes since
        // the state was entered: 1.5 on a 2 second clip is met from 3 seconds on.
        return t.exitTime < 0.0f || stateTime >= static_cast<double>(t.exitTime) * duration;
    };
    for (int index : bound->anyStateTransitions) {
        const AnimatorTransition& t = bound->transitions[static_cast<std::size_t>(index)];
        if (t.to == state && !t.canTransitionToSelf) continue;
        if (ready(t)) return index;
    }
    for (int index : bound->states[static_cast<std::size_t>(state)].transitions)
        if (ready(bound->transitions[static_cast<std::size_t>(index)])) return index;
    return -1;
}

// Finds the earliest exit-time transition due after `from` and no later than `to`, and puts its
// moment in `at`; with none, `at` is `to` and the result is -1. For a 2 second clip and exitTime
// 0.75, a step from 1.4 to 1.6 is cut at 1.5. Transitions due at `from` or earlier belong to
// ReadyTransition.
int Animator::DueExitTransition(double from, double to, double& at) const {
    const double duration = bound->states[static_cast<std::size_t>(state)].clip->duration;
    int found = -1;
    at = to;
    auto consider = [&](int index) {
        const AnimatorTransition& t = bound->transitions[static_cast<std::size_t>(index)];
        if (t.exitTime < 0.0f) return;
        if (t.trigger >= 0 && triggerValues[static_cast<std::size_t>(t.trigger)] == 0) return;
        if (t.from == AnimatorTransition::AnyState && t.to == state && !t.canTransitionToSelf) return;
        const double due = static_cast<double>(t.exitTime) * duration;
        // The strict comparison keeps the first one considered when two are due together, so
        // any-state transitions win, then file order.
        if (due > from && due <= to && (found < 0 || due < at)) {
            found = index;
            at = due;
        }
    };
    for (int index : bound->anyStateTransitions) consider(index);
    for (int index : bound->states[static_cast<std::size_t>(state)].transitions) consider(index);
    return found;
}

void Animator::TakeTransition(int index) {
    const AnimatorTransition& t = bound->transitions[static_cast<std::size_t>(index)];
    // Using up the trigger here means one SetTrigger causes at most one switch, even when several
    // transitions wait for it.
    if (t.trigger >= 0) triggerValues[static_cast<std::size_t>(t.trigger)] = 0;
    // The blend starts from the pose at the moment of the switch, which may lie inside this step.
    if (t.duration > 0.0f) ApplyPose();
    Enter(t.to, 0.0, t.duration);
}

// Stepping
// ------------------------------------------------------------------------------------------------------

bool Animator::StillPlaying(std::uint32_t switchesBefore) const {
    // The switch count catches a handler that called Play. The controller comparison catches one
    // that assigned another controller, which is not bound until later.
    return !IsDestroyed() && IsActiveAndEnabled() && switches == switchesBefore &&
           controller.Get() == bound.get();
}

void Animator::Step(float deltaTime) {
    if (!EnsureBound()) return;
    // In doubles: a float product of a huge speed could overflow to infinity.
    double remaining = static_cast<double>(std::max(0.0f, deltaTime)) * std::max(0.0f, speed);
    // Each hop plays one stretch of one state. Hops 0 to 7 may take a transition; hop 8 may not,
    // so it spends the remaining time in whatever state was reached and the loop ends.
    for (int hop = 0; hop <= MaxTransitionsPerStep; ++hop) {
        if (hop < MaxTransitionsPerStep) {
            if (const int ready = ReadyTransition(); ready >= 0) {
                TakeTransition(ready);
                continue;
            }
        }
        const AnimatorState& current = bound->states[static_cast<std::size_t>(state)];
        const double rate = current.speed;
        const double target = stateTime + remaining * rate;
        double due = target;
        const int exit = hop < MaxTransitionsPerStep ? DueExitTransition(stateTime, target, due) : -1;
        const double from = stateTime;
        // Events go out before stateTime moves. When this returns false a handler may have entered
        // another state, and writing `due` afterwards would overwrite that state's own time.
        if (!FireEvents(from, due)) {
            // If a handler called Play, the state is already the new one, and its pose is written
            // now instead of a frame late.
            if (!IsDestroyed() && IsActiveAndEnabled() && bound && state >= 0) ApplyPose();
            return;  // a handler disabled, destroyed or re-routed this animator
        }
        // Converts clip seconds back to animator seconds, the unit of `remaining` and of the
        // crossfade. With 0.1 remaining, state speed 2 and an exit 0.05 clip seconds ahead, 0.025
        // is used and 0.075 is left for the next state. At speed 0 the clip stands still, but the
        // whole remainder counts as used, so a crossfade still finishes.
        const double used = rate > 0.0 ? (due - from) / rate : remaining;
        stateTime = due;
        fadeElapsed += static_cast<float>(used);
        remaining = std::max(0.0, remaining - used);
        if (exit < 0) break;
        TakeTransition(exit);
    }
    ApplyPose();
}

// Fires the events later than `from` and up to and including `to`, both in unwrapped state time.
// False means a handler ended this stretch and the caller must not finish it.
bool Animator::FireEvents(double from, double to) {
    const AnimationClip& clip = *bound->states[static_cast<std::size_t>(state)].clip;
    // An event at time 0 is not later than a `from` of 0, so this flag lets it through once. It is
    // cleared before any handler runs, because a handler that calls Play sets it again for the
    // state it enters.
    const bool includeStart = atStart;
    atStart = false;
    if (clip.events.empty() || to < from) return true;
    const std::uint32_t before = switches;
    const double duration = clip.duration;
    double firstPass = 0.0;
    double laterPasses = 0.0;
    if (clip.loop) {
        // For a 2 second clip going from 1.5 to 4.5, firstPass is 0 and lastPass is 2, so an event
        // at 0.5 is tried at 0.5, 2.5 and 4.5 and fires at the last two. When the step covers too
        // many passes, the oldest are dropped.
        const double lastPass = std::floor(to / duration);
        firstPass = std::max(std::floor(from / duration), lastPass - MaxPassesPerStep);
        laterPasses = lastPass - firstPass;
    } else if (from >= duration && !includeStart) {
        return true;  // a finished clip holds its last pose and fires nothing more
    }
    // Counted in integers: past 2^53 passes, adding one to a double pass number gives the same number again.
    const int passes = laterPasses >= 0.0 ? static_cast<int>(std::min(laterPasses, MaxPassesPerStep)) : 0;
    for (int k = 0; k <= passes; ++k) {
        const double pass = firstPass + k;
        if (k > 0 && pass == firstPass + (k - 1)) break;  // so far out that passes no longer differ
        for (const AnimationEvent& event : clip.events) {
            const double at = pass * duration + static_cast<double>(event.time);
            const bool reached = at > from || (includeStart && at == 0.0);
            if (!reached) continue;
            if (at > to) break;  // events are in time order
            Dispatch(event, clip);
            // Checked after each event, so that the old state's later events do not fire once a
            // handler has left it.
            if (!StillPlaying(before)) return false;
        }
    }
    return true;
}

void Animator::Dispatch(const AnimationEvent& event, const AnimationClip& clip) {
    SceneObject* object = GetSceneObject();
    bool handled = false;
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < object->Components().size(); ++i) {
        Component* component = object->Components()[i].get();
        if (component->IsDestroyed()) continue;
        // The call stands to the left of the "or", so further receivers still get the event after
        // one has handled it.
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component))
            handled = receiver->HandleEvent(event) || handled;
    }
    if (handled) return;
    // The key is the clip and the event name, so objects that share a clip share one warning.
    AnimationSystem* system = System();
    if (system != nullptr &&
        system->FirstWarning(&clip, AnimationSystem::WarningKind::UnknownEvent, event.name))
        Log::Warning("Animation event '" + event.name + "' of clip '" + clip.name + "' has no receiver on '" +
                     object->Name() + "'");
}

void Animator::ApplyPose() {
    const AnimationClip& clip = *bound->states[static_cast<std::size_t>(state)].clip;
    const double duration = clip.duration;
    // At 5 seconds a looping 2 second clip is sampled at 1 second; one that does not loop is held
    // at its end.
    const float time =
        static_cast<float>(clip.loop ? std::fmod(stateTime, duration) : std::min(stateTime, duration));
    float weight = 1.0f;
    if (fadeDuration > 0.0f) {
        weight = std::min(1.0f, fadeElapsed / fadeDuration);
        // Clearing the duration is what ends the transition for IsInTransition. Before that, 0.05
        // seconds into a 0.2 second fade gives weight 0.25, mixed from the recorded start and not
        // from last frame's result.
        if (weight >= 1.0f) fadeDuration = 0.0f;
    }
    const std::vector<Ref<Transform>>& targets = nodes[static_cast<std::size_t>(state)];
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        Transform* node = targets[i].Get();
        if (node == nullptr) continue;
        const ClipCurve& curve = clip.curves[i];
        switch (curve.property) {
            case ClipProperty::Position: {
                const Vector3 value = curve.SampleVector(time);
                node->SetLocalPosition(weight < 1.0f ? glm::mix(fadeFrom[i].value, value, weight) : value);
                break;
            }
            case ClipProperty::Rotation: {
                const Quaternion value = curve.SampleRotation(time);
                node->SetLocalRotation(
                    weight < 1.0f ? glm::normalize(glm::slerp(fadeFrom[i].rotation, value, weight)) : value);
                break;
            }
            case ClipProperty::Scale: {
                const Vector3 value = curve.SampleVector(time);
                node->SetLocalScale(weight < 1.0f ? glm::mix(fadeFrom[i].value, value, weight) : value);
                break;
            }
        }
    }
}

}  // namespace Platform
