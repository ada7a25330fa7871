#pragma once

namespace Trailblade {

void RegisterEnemyComponents();  // Enemy, EnemySwordman, EnemyArcher, EnemyAtkEvent, EnemyArrow (idempotent)

}  // namespace Trailblade
