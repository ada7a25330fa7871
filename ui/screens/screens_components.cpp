/*
 * Registers the panel components and then the screen components, each under the name a template
 * uses for it, so the registry must be filled before a template that holds these screens is loaded
 * and instantiated.
 */
#include "ui/screens/screens_components.h"

#include "platform/scene/component_registry.h"
#include "ui/panel/panel_components.h"
#include "ui/screens/dragon_hp.h"
#include "ui/screens/lose_ui.h"
#include "ui/screens/top_panel.h"
#include "ui/screens/ui_main_manager.h"
#include "ui/screens/win_ui.h"

namespace Trailblade {

void RegisterScreensComponents() {
    RegisterPanelComponents();
    Platform::ComponentRegistry::Register<UIMainManager>("UIMainManager");
    Platform::ComponentRegistry::Register<TopPanel>("TopPanel");
    Platform::ComponentRegistry::Register<DragonHp>("DragonHp");
    Platform::ComponentRegistry::Register<WinUI>("WinUI");
    Platform::ComponentRegistry::Register<LoseUI>("LoseUI");
}

}  // namespace Trailblade
