#pragma once
// The screens manager: the in-level panels (top panel, booster bar, win and lose screens) on the screen
// canvas. The flow calls SetInfo at each level load and asks winUI / loseUI to show.

#include <string_view>
#include <vector>

#include "core/singleton/singleton.h"
#include "platform/ui/ui_panel.h"
#include "ui/booster/booster_ui.h"
#include "ui/screens/lose_ui.h"
#include "ui/screens/top_panel.h"
#include "ui/screens/win_ui.h"

namespace Trailblade {

class UIMainManager : public Nimbra::Core::Runtime::Singleton::Singleton<UIMainManager> {
public:
    static constexpr std::string_view FullName = "Trailblade.UIMainManager";

    Platform::Ref<Platform::UiPanel> background;  // dims the game behind popups
    Platform::Ref<BoosterUI> boosterUI;
    Platform::Ref<WinUI> winUI;
    Platform::Ref<LoseUI> loseUI;
    Platform::Ref<TopPanel> topPanel;

    std::vector<Platform::Ref<Platform::UiPanel>>& QueuePopup() { return queuePopup; }

    void Init() override {}
    // Makes QueuePopup and registers the background with the popup queue, under this object.
    void Start() override;
    // Level load: hides the dragon's bar, shows the level number, refills the bar and the boosters; a win or
    // lose screen still up goes away and one still waiting to show will not.
    void SetInfo();

    void VisitFields(Platform::FieldVisitor& visitor) override;

private:
    std::vector<Platform::Ref<Platform::UiPanel>> queuePopup;
};

}  // namespace Trailblade
