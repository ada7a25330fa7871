/*
 * Enters the level's one component type in the registry, under its class name.
 */
#include "game/level/level_components.h"

#include "game/level/level_controller.h"
#include "platform/scene/component_registry.h"

namespace Trailblade {

void RegisterLevelComponents() {
    Platform::ComponentRegistry::Register<LevelController>("LevelController");
}

}  // namespace Trailblade
