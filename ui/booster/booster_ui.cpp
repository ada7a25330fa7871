/*
 * Resets the live booster buttons in list order, passing over references whose item is gone, and
 * exposes the list as editor data.
 */
#include "ui/booster/booster_ui.h"

namespace Trailblade {

void BoosterUI::SetInfo() {
    for (const Platform::Ref<BoosterItem>& item : boosterItems)
        if (BoosterItem* booster = item.Get()) booster->SetUsedBossterDefault();
}

void BoosterUI::VisitFields(Platform::FieldVisitor& visitor) {
    BaseUI::VisitFields(visitor);
    visitor.Field("boosterItems", boosterItems);
}

}  // namespace Trailblade
