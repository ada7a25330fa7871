#pragma once
// Which pooled projectile to spawn.
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class BulletType : std::uint8_t { None = 0, HeroArrow = 1, EnemyArrow = 2 };

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::BulletType> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {{"None", 0}, {"HeroArrow", 1}, {"EnemyArrow", 2}};
        return names;
    }
};
