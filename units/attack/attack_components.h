#pragma once

namespace Trailblade {

void RegisterAttackComponents();  // HeroAttackEvent (idempotent)

}  // namespace Trailblade
