#pragma once
// The lose screen: shown `waitShow` seconds after the flow asks (SetInfo); its "Retry" button reloads the
// level through ScreenHooks::retry and hides the screen.

#include "platform/routine/routine.h"
#include "ui/panel/base_ui.h"

namespace Trailblade {

class LoseUI : public BaseUI {
public:
    float waitShow = 3.0f;  // seconds from SetInfo to Show

    // Starts the show routine (twice asked, twice run).
    void SetInfo();
    // The "Retry" button's handler (scene message "OnRetry"): reload, then Hide(). Does nothing while the
    // screen is not visible.
    void OnRetry();
    // Stops show routines still waiting (a new level is loading).
    void CancelPending();

    LoseUI();
    void VisitFields(Platform::FieldVisitor& visitor) override;

private:
    std::vector<Platform::RoutineHandle> crtShow;
};

}  // namespace Trailblade
