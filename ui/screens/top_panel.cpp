#include "ui/screens/top_panel.h"

#include <string>

#include "platform/scene/scene_object.h"

namespace Trailblade {

void TopPanel::SetLevel(std::int32_t level) {
    if (Platform::Label* label = levelTxt.Get()) {
        // In 64 bits: the last level number still reads one more, not a wrapped negative.
        label->SetText(std::string(kLevelPrefix) + std::to_string(static_cast<std::int64_t>(level) + 1));
    }
}

void TopPanel::SetInfo() {
    if (DragonHp* bar = dragonHp.Get()) bar->GetSceneObject()->SetActive(true);
}

void TopPanel::VisitFields(Platform::FieldVisitor& visitor) {
    BaseUI::VisitFields(visitor);
    visitor.Field("dragonHp", dragonHp);
    visitor.Field("levelTxt", levelTxt);
}

}  // namespace Trailblade
