/*
 * Turns pointer events into clicks and a tint on the target graphic. Down and up events move one
 * counter, enter and exit events another, and the pressed and highlighted states are derived from
 * the two. After each change the tint is chosen again from the current state. A click passes the
 * interactable test first, then runs the callbacks in the order they were added, and sends the
 * scene message last.
 */
#include "platform/ui/button.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/canvas_group.h"

namespace Platform {

void Button::AddOnClick(std::function<void()> handler) {
    // Empty functions are dropped here because calling an empty std::function throws, and Click
    // calls its handlers without testing them.
    if (handler) onClick.push_back(std::move(handler));
}

void Button::Click() {
    if (!IsInteractable()) return;
    // A handler may add handlers or destroy the button: run a copy, and only what was there at the click.
    const std::vector<std::function<void()>> handlers = onClick;
    const Ref<SceneObject> target = onClickTarget;
    const std::string message = onClickMessage;
    for (const auto& handler : handlers) handler();
    // Uses the local copies only, since a handler may have destroyed this button by now.
    if (SceneObject* o = target.Get(); o != nullptr && !message.empty()) o->SendMessage(message);
}

bool Button::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // The walk starts at the button's own object, so a group beside the button counts too.
    // Disabled groups are passed over, and one active group that says no is enough.
    for (const Transform* at = GetTransform(); at != nullptr; at = at->Parent())
        if (const CanvasGroup* group = at->GetSceneObject()->GetComponent<CanvasGroup>())
            if (group->IsActiveAndEnabled() && !group->IsInteractable()) return false;
    return true;
}

void Button::SetInteractable(bool value) {
    interactable = value;
    RefreshTint();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // The old graphic goes back to the default tint; otherwise it would keep, say, the pressed
    // colour with no button left to change it.
    if (Graphic* old = targetGraphic.Get(); old != nullptr && old != graphic) old->SetStateTint(Color{});
    targetGraphic = graphic;
    RefreshTint();
}

void Button::RefreshTint() {
    Graphic* graphic = targetGraphic.Get();
    if (graphic == nullptr) return;
    // The order matters: pressed implies highlighted, so testing highlighted first would hide the
    // pressed tint. A finger that slides off leaves pressing at 1 and over at 0, which shows the
    // normal tint.
    if (!IsInteractable()) {
        graphic->SetStateTint(disabledColor);
    } else if (IsPressed()) {
        graphic->SetStateTint(pressedColor);
    } else if (IsHighlighted()) {
        graphic->SetStateTint(highlightedColor);
    } else {
        graphic->SetStateTint(normalColor);
    }
}

void Button::OnPointerDown(const Finger& finger) {
    (void)finger;
    ++pressing;
    RefreshTint();
}

void Button::OnPointerUp(const Finger& finger) {
    (void)finger;
    // Stops at zero because OnDisable may have reset the count while a finger was down. At -1 the
    // next press would only bring it to 0 and would not show as pressed.
    if (pressing > 0) --pressing;
    RefreshTint();
}

void Button::OnPointerClick(const Finger& finger) {
    (void)finger;
    Click();
}

void Button::OnPointerEnter(const Finger& finger) {
    (void)finger;
    ++over;
    RefreshTint();
}

void Button::OnPointerExit(const Finger& finger) {
    (void)finger;
    if (over > 0) --over;
    RefreshTint();
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() {
    RefreshTint();
}

void Button::OnDisable() {
    pressing = 0;
    over = 0;
    RefreshTint();
}

void Button::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("interactable", interactable);
    v.Field("targetGraphic", targetGraphic);
    v.Field("normalColor", normalColor);
    v.Field("highlightedColor", highlightedColor);
    v.Field("pressedColor", pressedColor);
    v.Field("disabledColor", disabledColor);
    v.Field("onClickTarget", onClickTarget);
    v.Field("onClickMessage", onClickMessage);
}

}  // namespace Platform
