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
    const std::function<bool()>& retry = ScreenHooks::Get().retry;
    if (!retry) {
        Platform::Log::Error(GetSceneObject()->Name() + ": nothing to reload the level with");
        Hide();  // no game to go on with
        return;
    }
    if (retry()) Hide();  // a refused level has logged why; the screen stays for another try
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
