#pragma once
// Which pooled visual effect to play.
// The width is part of the data layout: fields and event records store it at this size.

#include <cstdint>
#include <span>

#include "platform/scene/fields.h"

namespace Trailblade {

enum class EffectType : std::uint8_t {
    None = 0,
    HpReduce = 1,
    Aoe = 2,
    PowerUp = 3,
    Blood = 4,
    BossDie = 5,
    HeroDie = 6,
    Explosive = 7
};

}  // namespace Trailblade

// Data files may write the values by name.
template <>
struct Platform::EnumNames<Trailblade::EffectType> {
    static std::span<const Platform::EnumName> Get() {
        static constexpr Platform::EnumName names[] = {{"None", 0},    {"HpReduce", 1}, {"Aoe", 2},
                                                       {"PowerUp", 3}, {"Blood", 4},    {"BossDie", 5},
                                                       {"HeroDie", 6}, {"Explosive", 7}};
        return names;
    }
};
