#include "ui/screens/lose_ui.h"

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "ui/panel/screen_hooks.h"

namespace Trailblade {

LoseUI::LoseUI() {
    RegisterMessage("OnRetry", [this] { OnRetry(); });
}

void LoseUI::SetInfo() {
    std::erase_if(crtShow, [](const Platform::RoutineHandle& h) { return !h.IsRunning(); });
    crtShow.push_back(WaitToShow(waitShow));
}

void LoseUI::OnRetry() {
    if (!IsVisible()) return;
    if (const std::function<void()>& retry = ScreenHooks::Get().retry) {
        retry();
    } else {
        Platform::Log::Error(GetSceneObject()->Name() + ": nothing to reload the level with");
    }
    Hide();
}

void LoseUI::CancelPending() {
    for (Platform::RoutineHandle& handle : crtShow) StopOnHost(handle);
    crtShow.clear();
}

void LoseUI::VisitFields(Platform::FieldVisitor& visitor) {
    BaseUI::VisitFields(visitor);
    visitor.Field("waitShow", waitShow);
}

}  // namespace Trailblade
