#pragma once
// The booster bar: its buttons, refilled at each level load. Never hidden by the game.

#include <vector>

#include "ui/booster/booster_item.h"
#include "ui/panel/base_ui.h"

namespace Trailblade {

class BoosterUI : public BaseUI {
public:
    std::vector<Platform::Ref<BoosterItem>> boosterItems;

    // Every button gets its starting number of uses, in list order.
    void SetInfo();

    void VisitFields(Platform::FieldVisitor& visitor) override;
};

}  // namespace Trailblade
