#pragma once
// One row of enemy stats; an enemy of kind k reads row k - 1.

#include <cstdint>

#include "platform/scene/fields.h"

namespace Trailblade {

struct EnemyData {
    std::int32_t EnemyID = 0;   // for the designers; no code reads it
    std::int32_t HP = 0;        // starting hit points
    std::int32_t ATK = 0;       // hit points per hit or arrow
    std::int32_t ATKSpeed = 0;  // unread: the attack clip paces attacks
    float MoveSpeed = 0.0f;     // world units per second
    float RangeAtk = 0.0f;      // world units (attack sensor radius)
    float RangeDetect = 0.0f;   // world units (detection sensor radius)

    void VisitFields(Platform::FieldVisitor& v) {
        v.Field("EnemyID", EnemyID);
        v.Field("HP", HP);
        v.Field("ATK", ATK);
        v.Field("ATKSpeed", ATKSpeed);
        v.Field("MoveSpeed", MoveSpeed);
        v.Field("RangeAtk", RangeAtk);
        v.Field("RangeDetect", RangeDetect);
    }
};

}  // namespace Trailblade
