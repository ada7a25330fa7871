#pragma once
// The kind of an enemy soldier.
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class EnemyType : std::int32_t { None = 0, Swordman = 1, Archer = 2 };

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::EnemyType> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {{"None", 0}, {"Swordman", 1}, {"Archer", 2}};
        return names;
    }
};
