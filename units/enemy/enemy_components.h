#pragma once

namespace Trailblade {

void RegisterEnemyComponents();  // Enemy (idempotent)

}  // namespace Trailblade
