#pragma once
// The easing curves of UI animations: time fraction 0..1 to progress (back curves overshoot).

#include <cstdint>

#include "platform/scene/fields.h"

namespace Platform {

enum class UiEase : std::uint8_t { Linear, InQuad, OutQuad, InOutQuad, InBack, OutBack };

template <>
struct EnumNames<UiEase> {
    static std::span<const EnumName> Get();
};

float ApplyEase(UiEase ease, float t);

}  // namespace Platform
