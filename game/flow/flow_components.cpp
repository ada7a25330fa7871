/*
 * Ties the three flow component classes to the names used to look them up; changing a string
 * breaks data that still holds the old name.
 */
#include "game/flow/flow_components.h"

#include "game/flow/battle_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_manager.h"
#include "platform/scene/component_registry.h"

namespace Trailblade {

void RegisterFlowComponents() {
    using Platform::ComponentRegistry;
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<GameController>("GameController");
    ComponentRegistry::Register<BattleController>("BattleController");
}

}  // namespace Trailblade
