#include "units/enemy/enemy_components.h"

#include "platform/scene/component_registry.h"
#include "units/enemy/enemy.h"

namespace Trailblade {

void RegisterEnemyComponents() {
    Platform::ComponentRegistry::Register<Enemy>("Enemy");
}

}  // namespace Trailblade
