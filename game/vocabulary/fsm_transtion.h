#pragma once
// The transition ids of a hero's state machine: from Idle, ToMove and ToAttack; from Move, ToAttack and
// ToIdle; from Attack, ToIdle.
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class FSMTranstion : std::int32_t { ToAttack = 0, ToIdle = 1, ToMove = 2 };

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::FSMTranstion> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {{"ToAttack", 0}, {"ToIdle", 1}, {"ToMove", 2}};
        return names;
    }
};
