#pragma once
// The hand cursor overlay: a picture of a hand on its own screen canvas that mirrors the finger, so a
// recording or a demonstration shows where the player touches. On a press it shows the finger-up sprite, 0.1
// s later the finger-down sprite with the click; it follows the finger while it moves; on the release the
// finger-up sprite returns after 0.1 s and the hand goes `tapTime` seconds later. It hears every finger,
// those the UI took included, independently of the game's input.
//
// The settings are static, one set for the program, and all off by default: with them the overlay stays
// hidden and does nothing. `--hand` and the debug overlay's check box switch `isShowHand` on; the overlay's
// other box switches `isFrame16x9`, the 9:16 portrait frame guide (two red lines 10 pixels wide at the edges
// of the centred 9:16 strip, drawn with the line drawer in the UI's immediate pass).

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/singleton/singleton.h"
#include "platform/input/finger.h"
#include "platform/input/touch_subscription.h"
#include "platform/routine/routine.h"
#include "platform/scene/asset_ref.h"
#include "platform/scene/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shadow.h"
#include "platform/ui/ui_immediate.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_sprite.h"
#include "ui/hand/hand_click_effect.h"

namespace Trailblade {

class HandController : public Nimbra::Core::Runtime::Singleton::Singleton<HandController> {
public:
    static constexpr std::string_view FullName = "Trailblade.HandController";
    static constexpr float FlipTime = 0.1f;     // seconds between a press or release and its sprite change
    static constexpr float GuideWidth = 10.0f;  // pixels
    static constexpr Platform::Color GuideColor{1.0f, 0.0f, 0.0f, 1.0f};

    // Settings (the whole program's).
    static inline bool isShowHand = false;             // master switch of press, move, release and follow
    static inline bool isHandShadow = false;           // read at start
    static inline bool isHandFollowMouse = false;      // shown from the start and hovering with the pointer
    static inline Platform::Vector2 handOffset{0.0f};  // canvas units added to every placement
    static inline float handRotation = 0.0f;           // degrees about the screen's z, read at start
    static inline bool isFrame16x9 = false;            // draws the frame guide
    static inline glm::ivec2 frameSize{9, 16};
    // The hand picture: 1-based until SetHandType turns it into a 0-based index of the sprite lists.
    static std::int32_t HandTypeIndex() { return handTypeIndex; }
    static void SetHandTypeIndex(std::int32_t value) { handTypeIndex = value; }
    // The master switch from a menu or the command line: switched off, a hand on the screen goes at once.
    static void SetShowHand(bool on);

    // Editor data.
    Platform::Ref<HandClickEffect> clickEff;
    Platform::Ref<Platform::RectTransform> handTrans;  // the hand object: placed, shown and hidden
    Platform::Ref<Platform::Image> handImg;            // inside the hand object
    Platform::Ref<Platform::Shadow> handShadow;
    std::vector<Platform::AssetRef<Platform::UiSprite>> fingerUpSprites;    // one per hand type
    std::vector<Platform::AssetRef<Platform::UiSprite>> fingerDownSprites;  // in the same order
    float tapTime = 0.25f;  // seconds a sprite holds before the animation ends
    // Run time.
    Platform::Ref<Platform::RectTransform> rectTrans;  // this object's; hand positions are local points in it
    bool isHolding = false;
    Platform::Ref<Platform::Canvas> canvas;  // this object's
    Platform::UiRect frameRect;              // screen pixels: x, y, width, height

    void Init() override {}
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // Hand type `handType`, from 1, taken modulo the number of pairs; 0 or less has no sprite and changes
    // nothing. The image shows the down-sprite with its pivot on the touch point.
    void SetHandType(std::int32_t handType);
    void SetHandFollowMouse(bool _isHandFollowMouse);
    void SetHandShadow(bool isShadow);
    void SetHandRotation(int rotation);

    // Press, move and release at a screen point (pixels, bottom-left origin).
    void HandDown(const Platform::Vector2& screenPoint);
    void UpdateHandPos(const Platform::Vector2& screenPoint);
    void HandUp(const Platform::Vector2& screenPoint);

    void CalculateFrameRect();
    // The centred 9:16 (frameSize) strip spanning the full height of a W x H screen; x may be negative.
    static Platform::UiRect FrameRectFor(int width, int height, const glm::ivec2& frameSize);

    // The sprite the hand shows now (null without one).
    const Platform::UiSprite* ShownSprite() const;
    bool HandShown() const;

private:
    bool Place(const Platform::Vector2& screenPoint);
    void ShowHand(bool show);
    void ShowSprite(const std::vector<Platform::AssetRef<Platform::UiSprite>>& sprites);
    void DrawGuide(Platform::UiImmediate& gui);
    Platform::Routine IePress();
    Platform::Routine IeRelease();

    static inline std::int32_t handTypeIndex = 1;

    Platform::TouchSubscription fingerDown;
    Platform::TouchSubscription fingerUpdate;
    Platform::TouchSubscription fingerUp;
    int guideHandler = 0;  // the immediate pass's id; 0 when not registered
};

}  // namespace Trailblade
