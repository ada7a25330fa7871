#pragma once
// The kind of a hero; also what the spawner makes a hero by and the identity a HeroDieEvent carries.
// None is never a living hero.
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class HeroType : std::uint8_t { None = 0, Barbarian = 1, Sword = 2, Archer = 3, Mage = 4, Assasin = 5 };

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::HeroType> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {{"None", 0},   {"Barbarian", 1}, {"Sword", 2},
                                                       {"Archer", 3}, {"Mage", 4},      {"Assasin", 5}};
        return names;
    }
};
