#pragma once

namespace Trailblade {

void RegisterAttackComponents();  // HeroAttackEvent, Bullet, HeroArrow, LightningController (idempotent)

}  // namespace Trailblade
