#pragma once
// The top panel: the level number and the dragon's hit-point bar. Never hidden by the game.

#include <string_view>

#include "platform/ui/label.h"
#include "ui/panel/base_ui.h"
#include "ui/screens/dragon_hp.h"

namespace Trailblade {

class TopPanel : public BaseUI {
public:
    static constexpr std::string_view kLevelPrefix = "Level ";

    Platform::Ref<DragonHp> dragonHp;
    Platform::Ref<Platform::Label> levelTxt;

    // "Level " and level + 1 (level number 0 reads "Level 1").
    void SetLevel(std::int32_t level);
    // Shows the dragon's bar.
    void SetInfo();

    void VisitFields(Platform::FieldVisitor& visitor) override;
};

}  // namespace Trailblade
