/*
 * Turns a time fraction into animation progress with one closed formula per curve, and supplies
 * the curve names used for the enum.
 */
#include "platform/ui/ui_ease.h"

#include <algorithm>

namespace Platform {

namespace {
// The numbers must match the order of the enumerators.
constexpr EnumName kEaseNames[] = {{"Linear", 0},    {"InQuad", 1}, {"OutQuad", 2},
                                   {"InOutQuad", 3}, {"InBack", 4}, {"OutBack", 5}};
constexpr float kBack = 1.70158f;  // the usual overshoot: about 10 %
}  // namespace

std::span<const EnumName> EnumNames<UiEase>::Get() {
    return kEaseNames;
}

float ApplyEase(UiEase ease, float t) {
    // Only the input is clamped: OutBack at 0.5 returns about 1.088.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case UiEase::Linear:
            return t;
        case UiEase::InQuad:
            return t * t;
        case UiEase::OutQuad:
            return t * (2.0f - t);
        case UiEase::InOutQuad:
            // Both halves give 0.5 at the midpoint, so the curve has no jump.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case UiEase::InBack:
            return t * t * ((kBack + 1.0f) * t - kBack);
        case UiEase::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
    }
    return t;
}

}  // namespace Platform
