#pragma once
// One booster button of the booster bar: its uses left in this level, shown on its count label.

#include "game/vocabulary/booster_type.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace Trailblade {

class BoosterItem : public Platform::Behaviour {
public:
    BoosterType boosterType = BoosterType::None;  // which booster the button fires
    Platform::Ref<Platform::Image> imgItem;       // white while uses remain, the config's grey when exhausted
    std::int32_t countUsed = 0;                   // uses left in this level
    Platform::Ref<Platform::SceneObject> numGo;   // holds the count label; hidden when exhausted
    Platform::Ref<Platform::Label> numTxt;        // countUsed in decimal

    // New level: count label shown, image white, countUsed = the config's bossterCount.
    void SetUsedBossterDefault();

    void VisitFields(Platform::FieldVisitor& visitor) override;

private:
    void ShowCount();
};

}  // namespace Trailblade
