#pragma once
// The popup background queue: popups show one at a time in the order they were queued, each after the one
// before it has hidden, and a dimming background panel is shown behind them while any queued popup is
// visible or waiting. A popup leaves the queue once it has hidden (by its own Hide or by Close).

#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/ref.h"
#include "platform/ui/ui_panel.h"

namespace Platform {

class PopupBackground final : public EngineService, public FrameSystem {
public:
    explicit PopupBackground(Engine& engine);
    ~PopupBackground() override;

    // The dimming panel, moved under `parent` (keeping its local layout) and hidden while nothing is queued.
    void SetBackground(UiPanel* background, Transform* parent);
    UiPanel* Background() const { return background.Get(); }

    // Queues a popup; the first in the queue shows at once.
    void Enqueue(UiPanel* popup);
    void Close(UiPanel* popup);  // hides it (it leaves once hidden); one still waiting just leaves
    UiPanel* Current() const;    // the popup at the front
    int Count() const { return static_cast<int>(queue.size()); }

    void Step(FrameStage stage) override;

private:
    void Refresh();

    Engine& engine;
    Ref<UiPanel> background;
    std::vector<Ref<UiPanel>> queue;
    bool frontShown = false;
};

}  // namespace Platform
