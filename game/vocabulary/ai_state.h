#pragma once
// The state ids of a hero's state machine.
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class AiState : std::int32_t { Idle = 0, Move = 1, Attack = 2 };

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::AiState> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {{"Idle", 0}, {"Move", 1}, {"Attack", 2}};
        return names;
    }
};
