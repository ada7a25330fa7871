#pragma once
// One booster button of the booster bar: its uses left in this level, shown on its count label. A press with
// uses left raises UsedBoosterEvent (the parts that carry the booster out listen for it), counts one use and
// plays the press animation; the press that uses the last one leaves the button grey with its label hidden
// once the animation ends. A press with none left, or after the level was won or lost, does nothing.
//
// The button's Button sends it the scene message "OnUseBooster" (templates: onClickTarget the button's
// object, onClickMessage "OnUseBooster"). The bar sits on the canvas, so a finger going down on it is the
// UI's and never reaches the stroke input behind it.

#include "game/vocabulary/booster_type.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace Trailblade {

class BoosterItem : public Platform::Behaviour {
public:
    static constexpr std::int32_t MaxShown = 5;  // a count above it drops to it at the first use
    static constexpr float PressScale = 1.2f;
    static constexpr float PressTime = 0.2f;  // seconds, each half of the animation

    BoosterType boosterType = BoosterType::None;  // which booster the button fires
    Platform::Ref<Platform::Image> imgItem;       // white while uses remain, the config's grey when exhausted
    std::int32_t countUsed = 0;                   // uses left in this level
    Platform::Ref<Platform::SceneObject> numGo;   // holds the count label; hidden when exhausted
    Platform::Ref<Platform::Label> numTxt;        // countUsed in decimal

    BoosterItem();

    // New level: count label shown, image white, countUsed = the config's bossterCount.
    void SetUsedBossterDefault();
    // The press handler.
    void OnUseBooster();
    // Scale up to 1.2 (ease-out-back), back to 1 (ease-in-back), then grey and unlabelled if nothing is left.
    // A press during it starts another pair on the same scale; the earlier ones run on.
    void ScaleAnim();

    void VisitFields(Platform::FieldVisitor& visitor) override;

private:
    void ShowCount();
    void ShowExhausted();
};

}  // namespace Trailblade
