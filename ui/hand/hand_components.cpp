/*
 * Enters the hand's two components in the component registry by class name, so that templates can
 * hold them.
 */
#include "ui/hand/hand_components.h"

#include "platform/scene/component_registry.h"
#include "ui/hand/hand_click_effect.h"
#include "ui/hand/hand_controller.h"

namespace Trailblade {

void RegisterHandComponents() {
    Platform::ComponentRegistry::Register<HandController>("HandController");
    Platform::ComponentRegistry::Register<HandClickEffect>("HandClickEffect");
}

}  // namespace Trailblade
