/*
 * Shows a hand picture that follows the player's touches. Start subscribes to finger events and to
 * immediate drawing; the finger callbacks place the hand and start short routines that swap its
 * sprites and play the click ring. Between touches, Update can keep the hand on the pointer.
 * `isShowHand` gates all of this input, `isHolding` keeps Update off while a finger is down, and
 * `handTypeIndex` picks the same position in the up and down sprite lists.
 */
#include "ui/hand/hand_controller.h"

#include "platform/camera/camera.h"
#include "platform/device/screen.h"
#include "platform/input/touch_input.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_system.h"
#include "ui/lines/drawing.h"

namespace Trailblade {

using Platform::Vector2;

void HandController::Start() {
    Platform::Engine* engine = GetSceneObject()->GetEngine();
    auto& touch = engine->Service<Platform::TouchInput>();
    // Every finger, those the UI took included: the hand shows the buttons' presses too.
    fingerDown = touch.OnFingerDown([this](const Platform::Finger& f) { HandDown(f.screenPosition); },
                                    Platform::FingerFilter::All);
    fingerUp = touch.OnFingerUp([this](const Platform::Finger& f) { HandUp(f.screenPosition); },
                                Platform::FingerFilter::All);
    fingerUpdate = touch.OnFingerUpdate(
        [this](const Platform::Finger& f) { UpdateHandPos(f.screenPosition); }, Platform::FingerFilter::All);
    rectTrans = GetComponent<Platform::RectTransform>();
    canvas = GetComponent<Platform::Canvas>();
    ShowHand(isHandFollowMouse);
    if (Platform::Shadow* shadow = handShadow.Get()) shadow->SetEnabled(isHandShadow);
    if (Platform::Image* image = handImg.Get())
        image->GetTransform()->SetLocalEulerAngles(Platform::Vector3(0.0f, 0.0f, handRotation));
    SetHandType(handTypeIndex);
    // The handler holds a Ref and not a bare pointer, so a draw call that comes after this
    // component is destroyed finds null and does nothing.
    guideHandler = engine->Service<Platform::UiSystem>().AddImmediateHandler(
        [self = Platform::Ref<HandController>(this)](Platform::UiImmediate& gui) {
            if (HandController* hand = self.Get()) hand->DrawGuide(gui);
        });
}

// The finger callbacks capture `this` directly, so their subscriptions have to end here, before
// the object goes away.
void HandController::OnDestroy() {
    fingerDown.Reset();
    fingerUpdate.Reset();
    fingerUp.Reset();
    // Zero means that no handler was registered. The engine and the UI system are looked up again
    // and checked, as either may be absent by now.
    if (guideHandler != 0)
        if (Platform::Engine* engine = GetSceneObject()->GetEngine())
            if (auto* ui = engine->FindService<Platform::UiSystem>())
                ui->RemoveImmediateHandler(guideHandler);
    guideHandler = 0;
}

void HandController::VisitFields(Platform::FieldVisitor& v) {
    Singleton<HandController>::VisitFields(v);
    v.Field("clickEff", clickEff);
    v.Field("handTrans", handTrans);
    v.Field("handImg", handImg);
    v.Field("handShadow", handShadow);
    v.Field("fingerUpSprites", fingerUpSprites);
    v.Field("fingerDownSprites", fingerDownSprites);
    v.Field("tapTime", tapTime);
}

// Types count from one and wrap round the up sprites: with 5 of them, type 7 gives index (7 - 1) %
// 5 = 1. A type of zero or less, or an empty list, changes nothing.
void HandController::SetHandType(std::int32_t handType) {
    const auto pairs = static_cast<std::int32_t>(fingerUpSprites.size());
    if (handType <= 0 || pairs == 0) return;
    handTypeIndex = (handType - 1) % pairs;
    if (static_cast<std::size_t>(handTypeIndex) >= fingerDownSprites.size()) return;
    const Platform::UiSprite* sprite = fingerDownSprites[static_cast<std::size_t>(handTypeIndex)].Get();
    Platform::Image* image = handImg.Get();
    if (image == nullptr || sprite == nullptr) return;
    ShowSprite(fingerDownSprites);
    if (Platform::RectTransform* rect = image->GetRectTransform()) {
        // The sprite's pivot is in the same units as its size, while the rectangle wants
        // fractions: a pivot of (25, 150) in a 100 x 200 sprite becomes (0.25, 0.75). The size
        // check avoids a division by zero.
        if (sprite->size.x > 0.0f && sprite->size.y > 0.0f) rect->SetPivot(sprite->pivot / sprite->size);
        rect->SetAnchoredPosition(Vector2(0.0f));
    }
}

// The flag is stored even when no hand exists yet. Switching on shows nothing by itself; the hand
// appears with the next press.
void HandController::SetShowHand(bool on) {
    isShowHand = on;
    HandController* hand = Instance();
    if (on || hand == nullptr) return;
    // HandUp returns early while the hand is switched off, so a finger lifted then would leave
    // this set and Update would stop following the pointer.
    hand->isHolding = false;
    hand->ShowHand(false);
}

void HandController::SetHandFollowMouse(bool _isHandFollowMouse) {
    isHandFollowMouse = _isHandFollowMouse;
    ShowHand(isHandFollowMouse);
}

void HandController::SetHandShadow(bool isShadow) {
    // Stored as well as applied, because Start sets the shadow from this field.
    isHandShadow = isShadow;
    if (Platform::Shadow* shadow = handShadow.Get()) shadow->SetEnabled(isShadow);
}

void HandController::SetHandRotation(int rotation) {
    if (Platform::Image* image = handImg.Get())
        image->GetTransform()->SetLocalEulerAngles(
            Platform::Vector3(0.0f, 0.0f, static_cast<float>(rotation)));
}

// Converts a screen point into this object's own rectangle and moves the hand there, shifted by
// handOffset. On false the hand has not moved, and the press and release handlers start no
// routine.
bool HandController::Place(const Vector2& screenPoint) {
    const Platform::RectTransform* own = rectTrans.Get();
    Platform::RectTransform* hand = handTrans.Get();
    Vector2 local(0.0f);
    if (own == nullptr || hand == nullptr || !own->ScreenPointToLocalPointInRectangle(screenPoint, local))
        return false;
    hand->SetAnchoredPosition(local + handOffset);
    return true;
}

void HandController::ShowHand(bool show) {
    if (Platform::RectTransform* hand = handTrans.Get()) hand->GetSceneObject()->SetActive(show);
}

bool HandController::HandShown() const {
    const Platform::RectTransform* hand = handTrans.Get();
    return hand != nullptr && hand->GetSceneObject()->ActiveInHierarchy();
}

void HandController::ShowSprite(const std::vector<Platform::AssetRef<Platform::UiSprite>>& sprites) {
    Platform::Image* image = handImg.Get();
    // Checked against the list passed in, since the up and down lists can differ in length. An
    // entry without a sprite leaves the current picture.
    if (image == nullptr || handTypeIndex < 0 || static_cast<std::size_t>(handTypeIndex) >= sprites.size())
        return;
    const Platform::AssetRef<Platform::UiSprite>& sprite = sprites[static_cast<std::size_t>(handTypeIndex)];
    if (sprite) image->SetSprite(sprite.Name(), sprite.Shared());
}

const Platform::UiSprite* HandController::ShownSprite() const {
    const Platform::Image* image = handImg.Get();
    return image != nullptr ? image->Sprite() : nullptr;
}

void HandController::HandDown(const Vector2& screenPoint) {
    if (!isShowHand) return;
    // Set before placing, so Update leaves the hand alone during the touch even if this point
    // cannot be converted.
    isHolding = true;
    if (!Place(screenPoint)) return;
    ShowHand(true);
    StartRoutine(IePress());
}

void HandController::UpdateHandPos(const Vector2& screenPoint) {
    if (isShowHand) Place(screenPoint);
}

void HandController::HandUp(const Vector2& screenPoint) {
    if (!isShowHand) return;
    isHolding = false;
    if (!Place(screenPoint)) return;
    StartRoutine(IeRelease());
}

// Shows the raised finger first and the lowered one FlipTime later, so that each press is seen as
// a movement.
Platform::Routine HandController::IePress() {
    ShowSprite(fingerUpSprites);
    co_await Platform::WaitForSeconds{FlipTime};
    ShowSprite(fingerDownSprites);
    if (HandClickEffect* click = clickEff.Get()) {
        // Read after the wait, so the ring appears where the hand is by then, even if the finger
        // has moved since the press.
        if (const Platform::RectTransform* hand = handTrans.Get())
            click->GetTransform()->SetPosition(hand->GetTransform()->Position());
        click->Play();
    }
    co_await Platform::WaitForSeconds{tapTime};
}

// Waits FlipTime as the press does, so after a very short tap the raised sprite is still due later
// than the lowered one. The hand then stays up for tapTime before it is hidden.
Platform::Routine HandController::IeRelease() {
    co_await Platform::WaitForSeconds{FlipTime};
    ShowSprite(fingerUpSprites);
    co_await Platform::WaitForSeconds{tapTime};
    // Tested after the waits, so a change of follow mode made meanwhile counts.
    if (!isHandFollowMouse) ShowHand(false);
}

void HandController::Update() {
    // During a touch the finger events place the hand; moving it here as well would compete with
    // them.
    if (isHolding || !isShowHand || !isHandFollowMouse) return;
    const auto& touch = GetSceneObject()->GetEngine()->Service<Platform::TouchInput>();
    if (!touch.HasPointer()) return;
    // The pointer through the main camera's viewport, onto the canvas's pixels.
    Vector2 point = touch.PointerPosition();
    const Platform::Camera* camera = Platform::Camera::Main();
    const Platform::Canvas* own = canvas.Get();
    // Dividing by the camera's size and multiplying by the canvas's rescales the point: (480, 270)
    // on a 960 x 540 camera is (0.5, 0.5), or (960, 540) on a 1920 x 1080 canvas. Without a
    // camera, a canvas or a positive size, the raw position is used.
    if (camera != nullptr && own != nullptr && camera->PixelWidth() > 0 && camera->PixelHeight() > 0) {
        const Vector2 viewport = point / Vector2(static_cast<float>(camera->PixelWidth()),
                                                 static_cast<float>(camera->PixelHeight()));
        point = viewport * own->PixelSize();
    }
    Place(point);
}

Platform::UiRect HandController::FrameRectFor(int width, int height, const glm::ivec2& size) {
    // Whole frames of the height first (1920 high: 120 x 9 = 1080), then centred, truncated toward zero.
    const int frameWidth = size.y > 0 ? height / size.y * size.x : width;
    // For a frame 1080 wide, a screen of 1200 gives a margin of 60, and one of 1000 gives -40, the
    // negative value that DrawGuide tests for.
    const int x = (width - frameWidth) / 2;
    return {static_cast<float>(x), 0.0f, static_cast<float>(frameWidth), static_cast<float>(height)};
}

void HandController::CalculateFrameRect() {
    frameRect = FrameRectFor(Platform::Screen::Width(), Platform::Screen::Height(), frameSize);
}

void HandController::DrawGuide(Platform::UiImmediate& gui) {
    // A frame that came out wider than the screen stops the guide (until the component starts again).
    if (!isFrame16x9 || frameRect.x < 0.0f) return;
    // Recomputed at each draw, so the lines follow a change of screen size. With the 1200 wide
    // screen they stand at x = 60 and x = 1140, over the full height.
    CalculateFrameRect();
    const float left = frameRect.x;
    const float right = frameRect.x + frameRect.width;
    const float bottom = frameRect.height;
    Drawing::DrawLine(gui, Vector2(left, 0.0f), Vector2(left, bottom), GuideColor, GuideWidth);
    Drawing::DrawLine(gui, Vector2(right, 0.0f), Vector2(right, bottom), GuideColor, GuideWidth);
}

}  // namespace Trailblade
