#pragma once
// Easing curves: progress t in [0, 1] to eased progress. The quadratic, cubic and back curves are the
// standard ones; back curves overshoot by `BackOvershoot` unless a tween sets its own.

#include <cstdint>

#include "platform/scene/fields.h"

namespace Platform {

enum class Ease : std::uint8_t {
    Default,  // the manager's default ease (TweenManager::DefaultEase, OutQuad unless changed)
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
};

// Ease names in data files ("OutBack").
template <>
struct EnumNames<Ease> {
    static std::span<const EnumName> Get();
};

class Easing {
public:
    static constexpr float BackOvershoot = 1.70158f;

    // Eased progress for t in [0, 1] (clamped); 0 maps to 0 and 1 to 1 exactly. `Ease::Default` reads as
    // OutQuad here; tweens resolve it to the manager's setting when they are made.
    static float Evaluate(Ease ease, float t, float overshoot = BackOvershoot);
};

}  // namespace Platform
