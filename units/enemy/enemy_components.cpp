/*
 * Enters the enemy classes in the component registry, each under a string equal to its class name;
 * the two soldier types get their own entries although they add nothing to Enemy.
 */
#include "units/enemy/enemy_components.h"

#include "platform/scene/component_registry.h"
#include "units/enemy/enemy.h"
#include "units/enemy/enemy_archer.h"
#include "units/enemy/enemy_arrow.h"
#include "units/enemy/enemy_atk_event.h"
#include "units/enemy/enemy_swordman.h"

namespace Trailblade {

void RegisterEnemyComponents() {
    Platform::ComponentRegistry::Register<Enemy>("Enemy");
    Platform::ComponentRegistry::Register<EnemySwordman>("EnemySwordman");
    Platform::ComponentRegistry::Register<EnemyArcher>("EnemyArcher");
    Platform::ComponentRegistry::Register<EnemyAtkEvent>("EnemyAtkEvent");
    Platform::ComponentRegistry::Register<EnemyArrow>("EnemyArrow");
}

}  // namespace Trailblade
