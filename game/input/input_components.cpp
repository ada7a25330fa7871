/*
 * Enters InputController in the component registry under its name; nothing else happens here.
 */
#include "game/input/input_components.h"

#include "game/input/input_controller.h"
#include "platform/scene/component_registry.h"

namespace Trailblade {

void RegisterInputComponents() {
    Platform::ComponentRegistry::Register<InputController>("InputController");
}

}  // namespace Trailblade
