#include "units/boss/boss_components.h"

#include "platform/scene/component_registry.h"
#include "units/boss/boss.h"

namespace Trailblade {

void RegisterBossComponents() {
    Platform::ComponentRegistry::Register<Boss>("Boss");
}

}  // namespace Trailblade
