#pragma once
// A button: a touch that goes down on it and lifts over it clicks it. Its target graphic (by default the
// graphic on its own object) is tinted for the normal, highlighted (hovered), pressed and disabled states.
// Click handlers are code callbacks (AddOnClick) and, for scene data, a message sent to an object.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"

namespace Platform {

class Button : public Behaviour, public PointerHandler {
public:
    // Clicks
    // ----------------------------------------------------------------------------------------------------
    void AddOnClick(std::function<void()> handler);
    void ClearOnClick() { onClick.clear(); }
    // Runs the click handlers, then sends the message, as a touch would (nothing while not interactable).
    void Click();

    // State
    // -----------------------------------------------------------------------------------------------------
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Interactable, active and enabled, and no group above it turned controls off.
    bool IsInteractable() const;
    bool IsPressed() const { return pressing > 0 && over > 0; }
    bool IsHighlighted() const { return over > 0; }
    Graphic* TargetGraphic() const { return targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    // Tints.
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Scene wiring: on click, `onClickTarget` gets SendMessage(`onClickMessage`).
    Ref<SceneObject> onClickTarget;
    std::string onClickMessage;

    void OnPointerDown(const Finger& finger) override;
    void OnPointerUp(const Finger& finger) override;
    void OnPointerClick(const Finger& finger) override;
    void OnPointerEnter(const Finger& finger) override;
    void OnPointerExit(const Finger& finger) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    void RefreshTint();

    std::vector<std::function<void()>> onClick;
    Ref<Graphic> targetGraphic;
    bool interactable = true;
    int pressing = 0;  // fingers that went down on it and have not lifted
    int over = 0;      // pointers over it (hovering mouse, pressing fingers)
};

}  // namespace Platform
