/*
 * Gives the in-level panels a single reset for each level load. Start hands the background to the
 * engine's popup service, and SetInfo then goes through the panels, skipping references that are
 * unset. The level number comes from ScreenHooks, with 0 as the fallback.
 */
#include "ui/screens/ui_main_manager.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/popup_background.h"
#include "ui/panel/screen_hooks.h"

namespace Trailblade {

void UIMainManager::Start() {
    queuePopup.clear();
    queuePopup.reserve(3);
    if (Platform::UiPanel* panel = background.Get()) {
        GetSceneObject()->GetEngine()->Service<Platform::PopupBackground>().SetBackground(panel,
                                                                                          GetTransform());
    }
}

void UIMainManager::SetInfo() {
    TopPanel* top = topPanel.Get();
    DragonHp* bar = top != nullptr ? top->dragonHp.Get() : nullptr;
    if (bar != nullptr) bar->GetSceneObject()->SetActive(false);
    if (top != nullptr) top->SetLevel(ScreenHooks::GameLevel().value_or(0));
    // Also sets the bar's initialised flag, so its first Start, once the boss shows it, leaves
    // later hits alone.
    if (bar != nullptr) bar->SetHpInit();
    if (BoosterUI* boosters = boosterUI.Get()) boosters->SetInfo();
    // A screen of the last play must not show over the new level.
    if (WinUI* win = winUI.Get()) {
        // Needed even when the screen is not visible: a routine still waiting would call Show over
        // the new level.
        win->CancelPending();
        if (win->IsVisible()) win->Hide();
    }
    if (LoseUI* lose = loseUI.Get()) {
        lose->CancelPending();
        if (lose->IsVisible()) lose->Hide();
    }
}

void UIMainManager::VisitFields(Platform::FieldVisitor& visitor) {
    Singleton::VisitFields(visitor);
    visitor.Field("background", background);
    visitor.Field("boosterUI", boosterUI);
    visitor.Field("winUI", winUI);
    visitor.Field("loseUI", loseUI);
    visitor.Field("topPanel", topPanel);
}

}  // namespace Trailblade
