#pragma once
// Base of the in-level panels: wraps the panel element (UiPanel) on the same object, which plays the in and
// out animations. A hidden panel's object is inactive and cannot run routines, so the timed show runs on the
// canvas above the panel (or on the panel itself when there is no canvas); the routine holds a reference to
// the panel and does nothing if the panel is gone by then.

#include "platform/routine/routine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/ui/ui_panel.h"

namespace Trailblade {

class BaseUI : public Platform::Behaviour {
public:
    Platform::Ref<Platform::UiPanel> uiElement;  // found on the same object when left unset

    Platform::UiPanel* UiElement() const { return uiElement.Get(); }

    void Show();  // with the in animation
    void Hide();  // with the out animation
    void CloseUIElement() { Hide(); }
    bool IsVisible() const;
    // Starts a routine that waits `waitTime` seconds of game time, then Show(); returns its handle.
    Platform::RoutineHandle WaitToShow(float waitTime);

    void Awake() override;
    void VisitFields(Platform::FieldVisitor& visitor) override;

protected:
    // Starts `routine` on the canvas above the panel (active while the panel is hidden), else on the panel.
    Platform::RoutineHandle StartOnHost(Platform::Routine routine);
    // Stops a routine started with StartOnHost and clears the handle.
    void StopOnHost(Platform::RoutineHandle& handle);

private:
    static Platform::Routine IeWaitToShow(Platform::Ref<BaseUI> self, float waitTime);
    Platform::Behaviour* RoutineHost();
    void FindElement();
};

}  // namespace Trailblade
