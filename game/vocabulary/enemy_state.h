#pragma once
// The state of an enemy soldier; None is the frozen state after game over.
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class EnemyState : std::uint8_t { None = 0, Idle = 1, Move = 2, Chase = 3, Attack = 4 };

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::EnemyState> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {
            {"None", 0}, {"Idle", 1}, {"Move", 2}, {"Chase", 3}, {"Attack", 4}};
        return names;
    }
};
