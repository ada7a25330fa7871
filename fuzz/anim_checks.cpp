/*
 * Checks that a clip or controller accepted by the loader keeps the rules its type promises, and
 * plays a controller on a small scene. The controller check runs the clip check on each state's
 * clip, so one pass covers both. Play does no checking of its own and follows clip pointers
 * directly, so the matching check has to run first. Within the checks, sizes and ranges are tested
 * ahead of the indexing that depends on them.
 */
#include "fuzz/anim_checks.h"

#include <cmath>
#include <cstddef>
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/anim/anim_components.h"
#include "platform/anim/animator.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace Fuzz {
namespace {

bool Finite(const Platform::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Platform::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Nodes the rig gets, at most: enough for every shipped clip, few enough to keep a run short.
constexpr std::size_t mostNodes = 64;

// Walks a slash-separated path down from root, reusing a child whose name matches and creating a
// missing one, and returns the node reached. For "a/b" the first pass takes "a" and sets from to
// 2; the second takes "b" and sets from to 4, past the length of 3, which ends the loop. An empty
// path gives root itself.
Platform::Transform* Node(Platform::Engine& engine, Platform::Transform* root, const std::string& path,
                          std::size_t& made) {
    Platform::Transform* at = root;
    std::size_t from = 0;
    while (from <= path.size() && !path.empty()) {
        // With no slash left, find gives npos and min turns it into the path's length, so the last
        // part runs to the end.
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, slash - from);
        Platform::Transform* next = nullptr;
        for (int i = 0; i < at->ChildCount() && next == nullptr; ++i)
            if (at->GetChild(i)->GetSceneObject()->Name() == part) next = at->GetChild(i);
        if (next == nullptr) {
            // Play passes one counter for all its curves, so the cap covers the whole rig, not one
            // path. Once 64 nodes are made, a path with a missing part stops at its deepest
            // existing node, while paths already built still resolve.
            if (made == mostNodes) return at;
            next = engine.CreateObject(part, at)->GetTransform();
            ++made;
        }
        at = next;
        from = slash + 1;
    }
    return at;
}

}  // namespace

void ExpectValidClip(std::string_view harness, const Platform::AnimationClip& clip) {
    FUZZ_CHECK(harness, std::isfinite(clip.duration) && clip.duration > 0.0f,
               "an accepted clip's duration is not a finite number above 0");
    for (const Platform::ClipCurve& curve : clip.curves) {
        FUZZ_CHECK(harness, !curve.keys.empty(), "an accepted curve has no key");
        // Lies below the lowest allowed time, so a first key at 0 passes the strict comparison.
        // Times 0, 0.5, 0.5 fail at the third key.
        float previous = -1.0f;
        for (const Platform::ClipKey& key : curve.keys) {
            FUZZ_CHECK(harness, std::isfinite(key.time) && key.time >= 0.0f && key.time <= clip.duration,
                       "an accepted key lies outside its clip");
            FUZZ_CHECK(harness, key.time > previous, "accepted key times do not increase");
            FUZZ_CHECK(harness, Finite(key.value) && Finite(key.rotation), "an accepted key is not finite");
            previous = key.time;
        }
    }
    // Events, unlike keys, may share a time, hence the start at 0 and the >= test. A NaN time
    // fails as well, since comparisons with NaN are false.
    float previous = 0.0f;
    for (const Platform::AnimationEvent& event : clip.events) {
        FUZZ_CHECK(harness, event.time >= previous && event.time <= clip.duration,
                   "accepted events are out of order or outside their clip");
        FUZZ_CHECK(harness, std::isfinite(event.floatParameter), "an accepted event parameter is not finite");
        FUZZ_CHECK(harness, !event.name.empty(), "an accepted event has no name");
        previous = event.time;
    }
}

void ExpectValidController(std::string_view harness, const Platform::AnimatorController& c) {
    const auto states = static_cast<int>(c.states.size());
    const auto transitions = static_cast<int>(c.transitions.size());
    FUZZ_CHECK(harness, states > 0, "an accepted controller has no state");
    FUZZ_CHECK(harness, c.defaultState >= 0 && c.defaultState < states, "the default state is not a state");
    FUZZ_CHECK(harness, c.triggers.size() == c.triggerHashes.size(), "triggers and their hashes differ");
    std::set<int> hashes;
    for (std::size_t i = 0; i < c.triggers.size(); ++i) {
        FUZZ_CHECK(harness, c.triggerHashes[i] == Platform::AnimatorHash(c.triggers[i]),
                   "a trigger hash is wrong");
        FUZZ_CHECK(harness, hashes.insert(c.triggerHashes[i]).second, "two triggers share a hash");
    }
    // Recomputed from the states and compared with c.maxCurves after the loop: clips with 4, 9 and
    // 2 curves give 9.
    std::size_t maxCurves = 0;
    std::set<std::string> names;
    for (int s = 0; s < states; ++s) {
        const Platform::AnimatorState& state = c.states[static_cast<std::size_t>(s)];
        FUZZ_CHECK(harness, names.insert(state.name).second, "two states share a name");
        FUZZ_CHECK(harness, state.nameHash == Platform::AnimatorHash(state.name), "a state hash is wrong");
        FUZZ_CHECK(harness, std::isfinite(state.speed) && state.speed >= 0.0f,
                   "a state speed is not finite, >= 0");
        FUZZ_CHECK(harness, state.clip != nullptr, "an accepted state has no clip");
        ExpectValidClip(harness, *state.clip);
        maxCurves = std::max(maxCurves, state.clip->curves.size());
        for (int t : state.transitions)
            FUZZ_CHECK(harness,
                       t >= 0 && t < transitions && c.transitions[static_cast<std::size_t>(t)].from == s,
                       "a state lists a transition that does not leave it");
    }
    FUZZ_CHECK(harness, c.maxCurves == maxCurves, "maxCurves is not the most curves of a state's clip");
    // AnyState and NoTrigger are markers, not indexes, so each is accepted ahead of its range
    // test. exitTime only has to be finite, while duration must also be at least 0.
    for (const Platform::AnimatorTransition& t : c.transitions) {
        FUZZ_CHECK(harness,
                   t.from == Platform::AnimatorTransition::AnyState || (t.from >= 0 && t.from < states),
                   "a transition leaves no state");
        FUZZ_CHECK(harness, t.to >= 0 && t.to < states, "a transition enters no state");
        FUZZ_CHECK(harness,
                   t.trigger == Platform::AnimatorTransition::NoTrigger ||
                       (t.trigger >= 0 && t.trigger < static_cast<int>(c.triggers.size())),
                   "a transition names no trigger");
        FUZZ_CHECK(harness, std::isfinite(t.exitTime) && std::isfinite(t.duration) && t.duration >= 0.0f,
                   "a transition's times are not finite");
    }
    for (int t : c.anyStateTransitions)
        FUZZ_CHECK(
            harness,
            t >= 0 && t < transitions &&
                c.transitions[static_cast<std::size_t>(t)].from == Platform::AnimatorTransition::AnyState,
            "an any-state transition entry is wrong");
}

// The engine is local, so each call starts with a new scene. Registration is repeated on each call
// and has to tolerate that.
void Play(const std::shared_ptr<const Platform::AnimatorController>& controller) {
    Platform::RegisterAnimComponents();
    Platform::Engine engine;
    Platform::SceneObject* hero = engine.CreateObject("Hero");
    std::size_t made = 0;
    for (const Platform::AnimatorState& state : controller->states)
        for (const Platform::ClipCurve& curve : state.clip->curves)
            Node(engine, hero->GetTransform(), curve.node, made);
    auto* animator = hero->AddComponent<Platform::Animator>();
    animator->controller.Set("fuzz", controller);
    // Short and long steps: a long one crosses many passes of a short clip in one go.
    const float steps[] = {0.0f, 1.0f / 60.0f, 1.0f / 3.0f, 1.0f / 30.0f};
    // Caps states and triggers separately: at most 16 of each with 4 steps apiece, so no more than
    // 128 frames however large the controller is.
    constexpr std::size_t mostPlays = 16;
    for (std::size_t i = 0; i < controller->states.size() && i < mostPlays; ++i) {
        animator->Play(controller->states[i].name);
        for (float dt : steps) engine.Frame(dt);
    }
    // Triggers carry on from wherever the last state's steps left the animator; no Play call comes
    // between them, so earlier triggers can affect what later ones meet.
    for (std::size_t i = 0; i < controller->triggers.size() && i < mostPlays; ++i) {
        animator->SetTrigger(controller->triggers[i]);
        for (float dt : steps) engine.Frame(dt);
    }
}

}  // namespace Fuzz
