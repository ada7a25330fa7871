#pragma once

namespace Trailblade {

void RegisterBossComponents();  // Boss, BossAttackEvent, FireballDragon (idempotent)

}  // namespace Trailblade
