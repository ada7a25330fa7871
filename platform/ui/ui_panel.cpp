/*
 * Drives a panel's alpha and scale through a small state machine. Show and Hide capture the
 * resting scale, then Begin records the current pose and hands the panel to UiSystem, which calls
 * Advance in its tween stage until Finish settles the state. Pose applies alpha and scale, the
 * latter as a factor of the resting scale. SetActiveSelf raises a flag while it toggles the
 * object, so that OnEnable and OnDisable react just to changes made from elsewhere.
 */
#include "platform/ui/ui_panel.h"

#include "platform/tween/ease.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/time/time.h"
#include "platform/ui/ui_system.h"

namespace Platform {

UiPanelState UiPanel::State() const {
    // A panel left inactive in the scene data has never been shown.
    if (state == UiPanelState::Visible && !GetSceneObject()->ActiveSelf()) return UiPanelState::Hidden;
    return state;
}

bool UiPanel::IsVisible() const {
    const UiPanelState s = State();
    return s == UiPanelState::Showing || s == UiPanelState::Visible;
}

bool UiPanel::TakesRaycasts() const {
    // Touches pass through from the moment Hide is called, though the panel is still drawn.
    return blocksRaycasts && state != UiPanelState::Hiding;
}
bool UiPanel::IsInteractable() const {
    return interactable && state != UiPanelState::Hiding;
}

void UiPanel::CaptureRestScale() {
    // At rest the Transform holds the resting scale times the pose factor; mid-animation the old one stands.
    if (IsAnimating() || scaleNow <= 1e-6f) return;
    // Dividing undoes the pose: a local scale of 1.7 posed at 0.85 gives back 2. The guard above
    // keeps a hiddenScale of 0 from dividing by zero and leaves the earlier restScale.
    restScale = GetTransform()->LocalScale() / scaleNow;
}

void UiPanel::Pose(float alphaValue, float scaleFactor) {
    alpha = std::clamp(alphaValue, 0.0f, 1.0f);
    scaleNow = scaleFactor;
    const Vector3 target = restScale * scaleFactor;
    if (GetTransform()->LocalScale() != target) GetTransform()->SetLocalScale(target);
}

void UiPanel::SetActiveSelf(bool value) {
    if (GetSceneObject()->ActiveSelf() == value) return;
    toggling = true;
    GetSceneObject()->SetActive(value);
    toggling = false;
}

void UiPanel::Show() {
    const UiPanelState now = State();
    if (now == UiPanelState::Showing || now == UiPanelState::Visible) return;
    CaptureRestScale();
    // A panel caught while hiding skips this and continues from the pose it has. One that was
    // hidden takes the hidden pose before it is activated, so it does not flash up at full size
    // first.
    if (now == UiPanelState::Hidden) Pose(fade ? 0.0f : 1.0f, scale ? hiddenScale : 1.0f);
    Begin(UiPanelState::Showing);
    SetActiveSelf(true);
}

void UiPanel::Hide() {
    const UiPanelState now = State();
    if (now == UiPanelState::Hidden || now == UiPanelState::Hiding) return;
    CaptureRestScale();
    Begin(UiPanelState::Hiding);
}

void UiPanel::ShowInstant() {
    CaptureRestScale();
    state = UiPanelState::Visible;
    Pose(1.0f, 1.0f);
    SetActiveSelf(true);
}

void UiPanel::HideInstant() {
    CaptureRestScale();
    state = UiPanelState::Hidden;
    Pose(fade ? 0.0f : 1.0f, scale ? hiddenScale : 1.0f);
    SetActiveSelf(false);
}

void UiPanel::Begin(UiPanelState next) {
    state = next;
    elapsed = 0.0f;
    startFrame = Time::FrameCount();
    fromAlpha = alpha;
    fromScale = scaleNow;
    const float duration = next == UiPanelState::Showing ? showDuration : hideDuration;
    // A zero duration ends inside this call, without a frame passing and without entering the
    // UiSystem list.
    if (duration <= 0.0f) {
        Finish();
        return;
    }
    GetSceneObject()->GetEngine()->Service<UiSystem>().AnimatePanel(this);
}

bool UiPanel::Advance() {
    if (!IsAnimating()) return false;
    if (Time::FrameCount() == startFrame) return true;  // the frame it started in shows its first pose
    elapsed += unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    const bool showing = state == UiPanelState::Showing;
    const float duration = showing ? showDuration : hideDuration;
    if (elapsed >= duration) {
        Finish();
        return false;
    }
    // Example for a fading show from alpha 0: at 0.1 s of 0.25 s a linear ease gives t = 0.4 and
    // alpha 0.4. An ease that overshoots 1 carries the scale past rest, while Pose clamps alpha.
    const float t = Easing::Evaluate(showing ? showEase : hideEase, elapsed / duration);
    const float toAlpha = showing || !fade ? 1.0f : 0.0f;
    const float toScale = showing || !scale ? 1.0f : hiddenScale;
    const float a = showing && !fade ? 1.0f : fromAlpha + (toAlpha - fromAlpha) * t;
    const float s = showing && !scale ? 1.0f : fromScale + (toScale - fromScale) * t;
    Pose(a, s);
    return true;
}

void UiPanel::Finish() {
    if (state == UiPanelState::Showing) {
        state = UiPanelState::Visible;
        Pose(1.0f, 1.0f);
    } else if (state == UiPanelState::Hiding) {
        state = UiPanelState::Hidden;
        Pose(fade ? 0.0f : alpha, scale ? hiddenScale : scaleNow);
        SetActiveSelf(false);
    }
}

void UiPanel::Awake() {
    CanvasGroup::Awake();
    CaptureRestScale();
}

void UiPanel::OnEnable() {
    // A panel left inactive in the scene data still has the state Visible, so it also returns here
    // and keeps its pose.
    if (toggling || state != UiPanelState::Hidden) return;
    // Activated by hand: shown at once.
    state = UiPanelState::Visible;
    Pose(1.0f, 1.0f);
}

void UiPanel::OnDisable() {
    if (toggling || GetSceneObject()->ActiveSelf()) return;  // our own doing, or a parent went inactive
    state = UiPanelState::Hidden;
}

void UiPanel::VisitFields(FieldVisitor& v) {
    CanvasGroup::VisitFields(v);
    v.Field("showDuration", showDuration);
    v.Field("hideDuration", hideDuration);
    v.Field("fade", fade);
    v.Field("scale", scale);
    v.Field("hiddenScale", hiddenScale);
    v.Field("showEase", showEase);
    v.Field("hideEase", hideEase);
    v.Field("unscaledTime", unscaledTime);
}

}  // namespace Platform
