/*
 * Enters the base hero class and its derived kinds into the platform's component registry, each
 * under a string equal to its class name.
 */
#include "units/hero/hero_components.h"

#include "platform/scene/component_registry.h"
#include "units/hero/archer.h"
#include "units/hero/assasin.h"
#include "units/hero/barbarian.h"
#include "units/hero/hero.h"
#include "units/hero/mage.h"
#include "units/hero/swordman.h"

namespace Trailblade {

void RegisterHeroComponents() {
    // The base is registered too: a plain Hero is usable by itself, its heroType choosing the
    // stats row.
    Platform::ComponentRegistry::Register<Hero>("Hero");
    Platform::ComponentRegistry::Register<Barbarian>("Barbarian");
    Platform::ComponentRegistry::Register<Swordman>("Swordman");
    Platform::ComponentRegistry::Register<Archer>("Archer");
    Platform::ComponentRegistry::Register<Mage>("Mage");
    Platform::ComponentRegistry::Register<Assasin>("Assasin");
}

}  // namespace Trailblade
