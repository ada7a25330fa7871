#pragma once
// A key button: a pressure button that swings `door` between 90 degrees (start) and 0 (pressed), with the
// spike button's contact handling and 4-second lock-out; its plate shows the state by material. Its
// `spikeParent` must be set (the children are never moved).

#include "mechanics/key/door.h"
#include "mechanics/spike/spike_button.h"

namespace Trailblade {

class KeyButton : public SpikeButton {
public:
    static constexpr float RestHeight = 0.065f;      // world height of the plate at rest
    static constexpr float PressedHeight = -0.035f;  // world height of the plate pressed
    static constexpr float DoorTime = 0.3f;          // seconds a swing takes

    void VisitFields(Platform::FieldVisitor& v) override;
    bool CheckSetup(std::string& problem) const override;
    void TestOff();  // snaps plate and door to the starting pose
    void TestOn();   // snaps plate and door to the pressed pose

    Platform::Ref<Door> door;

protected:
    Platform::Routine IeOn() override;   // plate up, door to the starting angle
    Platform::Routine IeOff() override;  // plate down, door to the pressed angle
    const char* KindName() const override { return "KeyButton"; }
    void FinishTweens() override;
    // Door angles about the vertical axis, degrees, and whether the plate's material shows the state.
    virtual float StartAngle() const { return 90.0f; }
    virtual float PressedAngle() const { return 0.0f; }
    virtual bool ShowsState() const { return true; }
    void Snap(float height, float doorAngle);
    void SwingDoor(float angle) const;
};

}  // namespace Trailblade
