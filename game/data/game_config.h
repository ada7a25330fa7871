#pragma once
// The tuning numbers and shared materials. Every value is data: the defaults are zeros and empty references.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/scene/asset_ref.h"
#include "platform/scene/fields.h"

namespace Trailblade {

struct GameConfig {
    std::int32_t HpReagain = 0;             // hit points the RestoreHp booster adds to each living hero
    float arrowSpeed = 0.0f;                // world units per second
    std::int32_t fireballDamage = 0;        // hit points of the sky fireball
    float heroPowerUpTime = 0.0f;           // seconds a power-up lasts
    std::int32_t HpPowerUp = 0;             // hit points added when a power-up starts (kept after it)
    std::int32_t DamagePowerUp = 0;         // hit points per hit added while a power-up runs
    std::int32_t BossHp = 0;                // the boss's starting hit points
    std::int32_t fireballDragonDamage = 0;  // hit points of one dragon fireball
    std::int32_t fireSpreadDamage = 0;      // hit points of the fire breath
    Platform::Color boosterColourGrey{0.0f, 0.0f, 0.0f, 0.0f};        // tint of an exhausted booster button
    std::int32_t bossterCount = 0;                                    // uses of each booster per level
    std::vector<Platform::AssetRef<Platform::Material>> heroDieMats;  // [0] replaces every slot at death
    Platform::AssetRef<Platform::Material> On;                        // a button or plate that rose again
    Platform::AssetRef<Platform::Material> Off;                       // a button or plate pressed down

    void VisitFields(Platform::FieldVisitor& v) {
        v.Field("HpReagain", HpReagain);
        v.Field("arrowSpeed", arrowSpeed);
        v.Field("fireballDamage", fireballDamage);
        v.Field("heroPowerUpTime", heroPowerUpTime);
        v.Field("HpPowerUp", HpPowerUp);
        v.Field("DamagePowerUp", DamagePowerUp);
        v.Field("BossHp", BossHp);
        v.Field("fireballDragonDamage", fireballDragonDamage);
        v.Field("fireSpreadDamage", fireSpreadDamage);
        v.Field("boosterColourGrey", boosterColourGrey);
        v.Field("bossterCount", bossterCount);
        v.Field("heroDieMats", heroDieMats);
        v.Field("On", On);
        v.Field("Off", Off);
    }
};

}  // namespace Trailblade
