/*
 * Registers four attack components with the platform's registry, each under a string spelled like
 * its class. The strings are literals, so renaming a class does not change the name it is
 * registered under.
 */
#include "units/attack/attack_components.h"

#include "platform/scene/component_registry.h"
#include "units/attack/bullet.h"
#include "units/attack/hero_arrow.h"
#include "units/attack/hero_attack_event.h"
#include "units/attack/lightning_controller.h"

namespace Trailblade {

void RegisterAttackComponents() {
    Platform::ComponentRegistry::Register<HeroAttackEvent>("HeroAttackEvent");
    Platform::ComponentRegistry::Register<Bullet>("Bullet");
    Platform::ComponentRegistry::Register<HeroArrow>("HeroArrow");
    Platform::ComponentRegistry::Register<LightningController>("LightningController");
}

}  // namespace Trailblade
