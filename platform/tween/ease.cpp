/*
 * Turns tween progress into eased progress with closed-form curves, and lists the ease names for
 * data files.
 */
#include "platform/tween/ease.h"

namespace Platform {

namespace {
// Each number is the value of that enumerator in Ease, so a reordering there must be repeated
// here.
constexpr EnumName kEaseNames[] = {{"Default", 0},   {"Linear", 1},  {"InQuad", 2},   {"OutQuad", 3},
                                   {"InOutQuad", 4}, {"InCubic", 5}, {"OutCubic", 6}, {"InOutCubic", 7},
                                   {"InBack", 8},    {"OutBack", 9}};
}  // namespace

std::span<const EnumName> EnumNames<Ease>::Get() {
    return kEaseNames;
}

float Easing::Evaluate(Ease ease, float t, float overshoot) {
    // The ends return before any curve, so rounding cannot shift them.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::Default:
        case Ease::OutQuad:
            return 1.0f - u * u;
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::InBack:
            return t * t * ((overshoot + 1.0f) * t - overshoot);
        case Ease::OutBack:
            // InBack mirrored in both axes: at t = 0.5 the bracket is 2.70158 * 0.5 - 1.70158 =
            // -0.35079, giving 1.0877.
            return 1.0f - u * u * ((overshoot + 1.0f) * u - overshoot);
    }
    return t;
}

}  // namespace Platform
