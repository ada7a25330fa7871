/*
 * Enters the panel behaviour in the component registry under the name "BaseUI".
 */
#include "ui/panel/panel_components.h"

#include "platform/scene/component_registry.h"
#include "ui/panel/base_ui.h"

namespace Trailblade {

void RegisterPanelComponents() {
    Platform::ComponentRegistry::Register<BaseUI>("BaseUI");
}

}  // namespace Trailblade
