#pragma once
// Whether a level is being played, or a win or lose sequence has begun and the next load is not yet asked
// for (finger input is ignored then).
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class GameState : std::uint8_t { InGame = 0, PreGame = 1 };

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::GameState> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {{"InGame", 0}, {"PreGame", 1}};
        return names;
    }
};
