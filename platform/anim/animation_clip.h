#pragma once
// An animation clip: keyframed local position, rotation and scale of named nodes of a rig, and events at set
// times naming an operation of a receiver (animation_event_receiver.h). Clips are shared, read-only assets,
// loaded by name from `anim/<name>.clip.json` (file format in docs/architecture.md) or written inline in a
// controller.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/math.h"
#include "platform/scene/asset_ref.h"

namespace Platform {

class AnimJsonReader;

struct AnimationEvent {
    float time = 0.0f;  // seconds into the clip
    std::string name;   // the receiver's handler
    float floatParameter = 0.0f;
    std::int32_t intParameter = 0;
    std::string stringParameter;
};

enum class ClipProperty : std::uint8_t { Position, Rotation, Scale };

struct ClipKey {
    float time = 0.0f;                            // seconds
    Vector3 value{0.0f};                          // position or scale
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  // rotation keys (written as Euler degrees)
};

struct ClipCurve {
    std::string node;  // name under the animator's object ("a/b" for a path, "" for the object itself)
    ClipProperty property = ClipProperty::Position;
    std::vector<ClipKey> keys;  // at least one, times strictly increasing

    // Value at `time` (seconds): linear between keys (spherical for rotations), held before the first and
    // after the last key.
    Vector3 SampleVector(float time) const;
    Quaternion SampleRotation(float time) const;
};

class AnimationClip {
public:
    // Shortest clip a file may give: shorter ones would pass so many loops per frame that their events
    // could not all be sent (the animator caps the passes of one step).
    static constexpr float minDuration = 0.001f;

    std::string name;
    float duration = 1.0f;  // seconds, at least minDuration
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events;  // in time order (stable for equal times)

    // Builds a clip from file text; null after logging one error line naming `file`.
    static std::shared_ptr<const AnimationClip> Parse(std::string_view text, const std::string& file,
                                                      std::string name);
    // Reads a clip object (a file's root or a controller's inline clip) at `pointer`; false with the problem
    // recorded in `reader`.
    static bool Read(const nlohmann::json& value, const std::string& pointer, AnimJsonReader& reader,
                     AnimationClip& out);
};

template <>
struct AssetLoader<AnimationClip> {
    static std::shared_ptr<const AnimationClip> Load(std::string_view name);
};

}  // namespace Platform
