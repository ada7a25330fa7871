#include "ui/screens/win_ui.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "ui/panel/screen_hooks.h"

namespace Trailblade {

WinUI::WinUI() {
    RegisterMessage("OnNextLevel", [this] { OnNextLevel(); });
}

void WinUI::SetInfo() {
    std::erase_if(crtShow, [](const Platform::RoutineHandle& h) { return !h.IsRunning(); });
    crtShow.push_back(StartOnHost(IeShow(Platform::Ref<WinUI>(this), waitShow)));
}

Platform::Routine WinUI::IeShow(Platform::Ref<WinUI> self, float wait) {
    co_await Platform::WaitForSeconds{wait};
    if (WinUI* ui = self.Get()) {
        ui->Show();
        ui->OnShown();
    }
}

void WinUI::OnShown() {
    const std::int32_t gold = ScreenHooks::Gold().value_or(0);
    curGold = gold;
    // Saturating: the reward is only shown, and a huge balance must not read negative.
    Gold = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{gold} + kReward, INT32_MAX));
}

void WinUI::OnNextLevel() {
    if (!IsVisible()) return;
    const std::function<bool()>& next = ScreenHooks::Get().nextLevel;
    if (!next) {
        Platform::Log::Error(GetSceneObject()->Name() + ": nothing to load the next level with");
        Hide();  // no game to go on with
        return;
    }
    if (next()) Hide();  // a refused level has logged why; the screen stays for another try
}

void WinUI::CancelPending() {
    for (Platform::RoutineHandle& handle : crtShow) StopOnHost(handle);
    crtShow.clear();
}

void WinUI::VisitFields(Platform::FieldVisitor& visitor) {
    BaseUI::VisitFields(visitor);
    visitor.Field("waitShow", waitShow);
}

}  // namespace Trailblade
