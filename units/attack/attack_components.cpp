#include "units/attack/attack_components.h"

#include "platform/scene/component_registry.h"
#include "units/attack/hero_attack_event.h"

namespace Trailblade {

void RegisterAttackComponents() {
    Platform::ComponentRegistry::Register<HeroAttackEvent>("HeroAttackEvent");
}

}  // namespace Trailblade
