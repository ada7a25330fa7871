#pragma once
// The two sides; nothing reads it yet.
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class TeamType : std::uint8_t { Player = 0, Enemy = 1 };

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::TeamType> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {{"Player", 0}, {"Enemy", 1}};
        return names;
    }
};
