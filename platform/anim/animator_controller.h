#pragma once
// An animator controller: trigger parameters, states playing clips, and transitions between states on
// triggers and exit times. A shared, read-only asset loaded by name from `anim/<name>.controller.json` (file
// format in docs/architecture.md); animators keep their own trigger values and playback state.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/scene/asset_ref.h"

namespace Platform {

// The animation system's hash of a parameter or state name (32-bit FNV-1a).
int AnimatorHash(std::string_view name);

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    std::shared_ptr<const AnimationClip> clip;
    static constexpr float maxSpeed = 100.0f;  // fastest rate a file may give a state

    float speed = 1.0f;            // playback rate of this state, from 0 to maxSpeed
    std::vector<int> transitions;  // indices into the controller's transitions leaving this state, in order
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    static constexpr int NoTrigger = -1;

    int from = AnyState;      // state index, or AnyState
    int to = 0;               // state index
    int trigger = NoTrigger;  // trigger index the transition needs and consumes
    float exitTime = -1.0f;   // normalised time of the source state (1 = one pass) it waits for; < 0: none
    float duration = 0.0f;    // crossfade seconds
    bool canTransitionToSelf = false;  // any-state transitions only: also when already in `to`
};

class AnimatorController {
public:
    std::vector<std::string> triggers;
    std::vector<int> triggerHashes;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;  // indices into `transitions`, checked before a state's own
    int defaultState = 0;
    std::size_t maxCurves = 0;  // most curves of any state's clip

    int FindState(std::string_view stateName) const;  // -1 when absent
    int FindTrigger(int hash) const;                  // -1 when absent

    // Builds a controller from file text. Clips named by a state load through AnimAssets; inline clip
    // objects are read in place. Null after logging one error line naming `file`.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text, const std::string& file);
};

template <>
struct AssetLoader<AnimatorController> {
    static std::shared_ptr<const AnimatorController> Load(std::string_view name);
};

}  // namespace Platform
