#pragma once
// The panel element: a UI subtree that shows and hides with in and out animations (fade of the group alpha,
// scale from `hiddenScale` to its resting scale), on unscaled time by default so menus still animate while
// the game is paused. Show activates the object and plays the in animation; Hide plays the out animation
// and deactivates the object at its end. An animation started in a frame first advances in the next one.
//
// IsVisible is true from Show until Hide (showing or shown); a hiding panel already counts as gone and takes
// no touches. Activating or deactivating the object by hand shows or hides it at once.

#include "platform/tween/ease.h"
#include "platform/ui/canvas_group.h"

namespace Platform {

enum class UiPanelState : std::uint8_t { Hidden, Showing, Visible, Hiding };

class UiPanel : public CanvasGroup {
public:
    void Show();
    void Hide();
    void ShowInstant();
    void HideInstant();
    bool IsVisible() const;
    UiPanelState State() const;
    bool IsAnimating() const { return state == UiPanelState::Showing || state == UiPanelState::Hiding; }

    // Animation settings.
    float showDuration = 0.25f;  // seconds
    float hideDuration = 0.2f;   // seconds
    bool fade = true;
    bool scale = true;
    float hiddenScale = 0.85f;  // fraction of the resting scale
    Ease showEase = Ease::OutBack;
    Ease hideEase = Ease::InQuad;
    bool unscaledTime = true;

    bool TakesRaycasts() const override;
    bool IsInteractable() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;

    // UI system side: one frame of the running animation; false once it has finished.
    bool Advance();

private:
    void Begin(UiPanelState next);
    void Finish();
    void Pose(float alphaValue, float scaleFactor);
    void CaptureRestScale();
    void SetActiveSelf(bool value);

    UiPanelState state = UiPanelState::Visible;
    float elapsed = 0.0f;  // seconds into the running animation
    std::int64_t startFrame = 0;
    float fromAlpha = 1.0f;
    float fromScale = 1.0f;  // fraction of the resting scale
    float scaleNow = 1.0f;
    Vector3 restScale{1.0f};
    bool toggling = false;  // our own SetActive is running
};

}  // namespace Platform
