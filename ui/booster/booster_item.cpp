#include "ui/booster/booster_item.h"

#include <string>

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "ui/panel/screen_hooks.h"

namespace Trailblade {

void BoosterItem::SetUsedBossterDefault() {
    if (Platform::SceneObject* num = numGo.Get()) num->SetActive(true);
    if (Platform::Image* image = imgItem.Get()) image->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    if (const std::optional<std::int32_t> count = ScreenHooks::BoosterCount()) {
        countUsed = *count;
    } else {
        Platform::Log::Warning(GetSceneObject()->Name() + ": no game configuration, the booster keeps " +
                               std::to_string(countUsed) + " uses");
    }
    ShowCount();
}

void BoosterItem::ShowCount() {
    if (Platform::Label* label = numTxt.Get()) label->SetText(std::to_string(countUsed));
}

void BoosterItem::VisitFields(Platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("boosterType", boosterType);
    visitor.Field("imgItem", imgItem);
    visitor.Field("countUsed", countUsed);
    visitor.Field("numGo", numGo);
    visitor.Field("numTxt", numTxt);
}

}  // namespace Trailblade
