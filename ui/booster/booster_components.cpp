/*
 * Makes the booster bar's two component types creatable by name from templates, registering the
 * panel components first through their own function.
 */
#include "ui/booster/booster_components.h"

#include "platform/scene/component_registry.h"
#include "ui/booster/booster_item.h"
#include "ui/booster/booster_ui.h"
#include "ui/panel/panel_components.h"

namespace Trailblade {

void RegisterBoosterComponents() {
    RegisterPanelComponents();
    Platform::ComponentRegistry::Register<BoosterUI>("BoosterUI");
    Platform::ComponentRegistry::Register<BoosterItem>("BoosterItem");
}

}  // namespace Trailblade
