/*
 * Forwards showing and hiding to the panel element, which is looked up on first need because a
 * call can come before Awake. Without an element Show logs a warning, while Hide does nothing.
 */
#include "ui/panel/base_ui.h"

#include "platform/log/log.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"

namespace Trailblade {

using Platform::Log;

void BaseUI::Awake() {
    FindElement();
}

// Only an unset reference is searched for, so one assigned beforehand is kept.
void BaseUI::FindElement() {
    if (uiElement.IsUnset()) uiElement = GetComponent<Platform::UiPanel>();
}

void BaseUI::Show() {
    FindElement();
    if (Platform::UiPanel* panel = uiElement.Get()) {
        panel->Show();
    } else {
        Log::Warning(GetSceneObject()->Name() + ": no UiPanel to show");
    }
}

void BaseUI::Hide() {
    FindElement();
    if (Platform::UiPanel* panel = uiElement.Get()) panel->Hide();
}

bool BaseUI::IsVisible() const {
    // A panel whose object started inactive has not woken yet: its element is still to be found.
    const Platform::UiPanel* panel =
        uiElement.IsUnset() ? GetComponent<Platform::UiPanel>() : uiElement.Get();
    return panel != nullptr && panel->IsVisible();
}

Platform::RoutineHandle BaseUI::WaitToShow(float waitTime) {
    return StartOnHost(IeWaitToShow(Platform::Ref<BaseUI>(this), waitTime));
}

// Static and given a Ref instead of using this, because the panel may be destroyed during the
// wait; the reference is resolved only afterwards.
Platform::Routine BaseUI::IeWaitToShow(Platform::Ref<BaseUI> self, float waitTime) {
    co_await Platform::WaitForSeconds{waitTime};
    if (BaseUI* ui = self.Get()) ui->Show();
}

// A canvas that is inactive or disabled is passed over for the panel itself. If neither can run
// routines the result is null, and StartOnHost then logs an error and returns an empty handle.
Platform::Behaviour* BaseUI::RoutineHost() {
    Platform::Canvas* canvas = GetComponentInParent<Platform::Canvas>(true);
    if (canvas != nullptr && canvas->IsActiveAndEnabled()) return canvas;
    if (IsActiveAndEnabled()) return this;
    return nullptr;
}

Platform::RoutineHandle BaseUI::StartOnHost(Platform::Routine routine) {
    if (Platform::Behaviour* host = RoutineHost()) return host->StartRoutine(std::move(routine));
    Log::Error(GetSceneObject()->Name() + ": no active canvas above the panel to run its routine on");
    return {};
}

void BaseUI::StopOnHost(Platform::RoutineHandle& handle) {
    // Whichever behaviour it was started on: the scheduler knows the routine by its handle.
    if (handle) {
        if (Platform::RoutineScheduler* scheduler = Platform::RoutineScheduler::Current())
            scheduler->Stop(handle);
    }
    // Cleared even when no scheduler is current, so stopping twice is harmless.
    handle = {};
}

void BaseUI::VisitFields(Platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("uiElement", uiElement);
}

}  // namespace Trailblade
