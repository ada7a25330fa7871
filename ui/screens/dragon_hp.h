#pragma once
// The dragon's hit-point bar in the top panel: a dark frame with a light fill whose width follows the boss's
// hit points. The fill image is pivoted on its left edge, so it shrinks towards the left.

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/ui/image.h"

namespace Trailblade {

class DragonHp : public Platform::Behaviour {
public:
    float hpUI = 594.0f;                      // canvas units, the full width
    float hpInit = 0.0f;                      // hit points that fill the bar (BossHp)
    Platform::Ref<Platform::Image> dragonHp;  // the fill; its rectangle's size is what changes
    Platform::Vector2 vtHp{594.0f, 39.0f};    // canvas units, the fill's size
    std::int32_t hpTest = 0;                  // hit points for TestHp

    // Full width and the boss's starting hit points from the game configuration.
    void SetHpInit();
    // Width hpUI * hp / hpInit, clamped to [0, hpUI]; the height stays.
    void SetHp(std::int32_t hp);
    void TestHp() { SetHp(hpTest); }

    // Resets the bar unless a level load already did (the bar first starts when the boss shows it, possibly
    // after it took hits).
    void Start() override;
    void VisitFields(Platform::FieldVisitor& visitor) override;

private:
    void Apply();
    bool initialised = false;
};

}  // namespace Trailblade
