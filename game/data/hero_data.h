#pragma once
// One row of hero stats; a hero of kind k reads row k - 1 and keeps a reference to it, never a copy.

#include <cstdint>

#include "platform/scene/fields.h"

namespace Trailblade {

struct HeroData {
    std::int32_t PetID = 0;     // for the designers; no code reads it
    std::int32_t HP = 0;        // starting hit points
    std::int32_t ATK = 0;       // hit points per hit (melee, arrow or spell)
    std::int32_t ATKSpeed = 0;  // unread: the attack clip paces attacks
    float MoveSpeed = 0.0f;     // world units per second (the agent's maximum speed)
    float RangeAtk = 0.0f;      // world units (radius of the attack sensor)

    void VisitFields(Platform::FieldVisitor& v) {
        v.Field("PetID", PetID);
        v.Field("HP", HP);
        v.Field("ATK", ATK);
        v.Field("ATKSpeed", ATKSpeed);
        v.Field("MoveSpeed", MoveSpeed);
        v.Field("RangeAtk", RangeAtk);
    }
};

}  // namespace Trailblade
