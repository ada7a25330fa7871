#pragma once
// The three boosters of the booster bar.
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class BoosterType : std::uint8_t { None = 0, Fireball = 1, RestoreHp = 2, PowerUp = 3 };

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::BoosterType> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {
            {"None", 0}, {"Fireball", 1}, {"RestoreHp", 2}, {"PowerUp", 3}};
        return names;
    }
};
