#pragma once
// The win screen: shown `waitShow` seconds after the flow asks (SetInfo); its "Next" button goes to the next
// level through ScreenHooks::nextLevel and hides the screen. When it shows it works out the reward: curGold
// is the profile's gold and Gold that plus 1000 (displayed, not credited).

#include "platform/routine/routine.h"
#include "ui/panel/base_ui.h"

namespace Trailblade {

class WinUI : public BaseUI {
public:
    static constexpr std::int32_t kReward = 1000;  // gold

    float waitShow = 3.0f;  // seconds from SetInfo to Show
    std::int32_t Gold = 0;
    std::int32_t curGold = 0;

    // Starts the show routine (twice asked, twice run).
    void SetInfo();
    // The "Next" button's handler (scene message "OnNextLevel"): next level, then Hide(). Does nothing while
    // the screen is not visible, so a press that lands during the hide cannot load twice.
    void OnNextLevel();
    // Stops show routines still waiting (a new level is loading).
    void CancelPending();

    WinUI();
    void VisitFields(Platform::FieldVisitor& visitor) override;

private:
    static Platform::Routine IeShow(Platform::Ref<WinUI> self, float wait);
    void OnShown();
    std::vector<Platform::RoutineHandle> crtShow;
};

}  // namespace Trailblade
