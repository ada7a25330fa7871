#include "platform/ui/popup_background.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/ui/ui_system.h"

namespace Platform {

PopupBackground::PopupBackground(Engine& owner) : engine(owner) {
    engine.Service<UiSystem>();  // panels advance before the queue looks at them
    engine.AddSystem(FrameStage::Tweens, this);
}

PopupBackground::~PopupBackground() {
    engine.RemoveSystem(this);
}

void PopupBackground::SetBackground(UiPanel* panel, Transform* parent) {
    background = panel;
    if (panel == nullptr) return;
    if (parent != nullptr && panel->GetTransform()->Parent() != parent)
        panel->GetTransform()->SetParent(parent, false);
    if (queue.empty()) panel->HideInstant();
    Refresh();
}

void PopupBackground::Enqueue(UiPanel* popup) {
    if (popup == nullptr) return;
    if (std::find(queue.begin(), queue.end(), popup) != queue.end()) return;
    queue.emplace_back(popup);
    Refresh();
}

void PopupBackground::Close(UiPanel* popup) {
    auto it = std::find(queue.begin(), queue.end(), popup);
    if (it == queue.end()) return;
    if (it == queue.begin() && frontShown) {
        popup->Hide();  // it leaves once hidden
    } else {
        queue.erase(it);
    }
    Refresh();
}

UiPanel* PopupBackground::Current() const {
    return queue.empty() ? nullptr : queue.front().Get();
}

void PopupBackground::Step(FrameStage stage) {
    if (stage == FrameStage::Tweens) Refresh();
}

void PopupBackground::Refresh() {
    std::erase_if(queue, [](const Ref<UiPanel>& p) { return !p; });
    // The front popup leaves once it has hidden; the next one shows.
    while (!queue.empty()) {
        UiPanel* front = queue.front().Get();
        if (!frontShown) {
            front->Show();
            frontShown = true;
            break;
        }
        if (front->State() != UiPanelState::Hidden) break;
        queue.erase(queue.begin());
        frontShown = false;
    }
    if (queue.empty()) frontShown = false;

    UiPanel* dim = background.Get();
    if (dim == nullptr) return;
    // Shown while a popup is visible or waiting; a last popup hiding takes the background with it.
    bool wanted = queue.size() > 1;
    if (!queue.empty() && queue.front()->IsVisible()) wanted = true;
    if (wanted) {
        dim->Show();
        // Just behind the current popup when they share a parent.
        Transform* popup = queue.front()->GetTransform();
        Transform* back = dim->GetTransform();
        if (popup->Parent() == back->Parent()) {
            const int target = popup->SiblingIndex() - (back->SiblingIndex() < popup->SiblingIndex() ? 1 : 0);
            if (back->SiblingIndex() != target) back->SetSiblingIndex(target);
        }
    } else {
        dim->Hide();
    }
}

}  // namespace Platform
