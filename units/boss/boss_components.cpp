/*
 * Enters the dragon's component types in the registry, each under a string name.
 */
#include "units/boss/boss_components.h"

#include "platform/scene/component_registry.h"
#include "units/boss/boss.h"
#include "units/boss/boss_attack_event.h"
#include "units/boss/fireball_dragon.h"

namespace Trailblade {

void RegisterBossComponents() {
    // The string is separate from the class name, so renaming one leaves the other.
    Platform::ComponentRegistry::Register<Boss>("Boss");
    Platform::ComponentRegistry::Register<BossAttackEvent>("BossAttackEvent");
    Platform::ComponentRegistry::Register<FireballDragon>("FireballDragon");
}

}  // namespace Trailblade
