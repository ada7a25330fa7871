#pragma once
// A key button: a pressure button that swings `door` between 90 degrees (start) and 0 (pressed).

#include "mechanics/key/door.h"
#include "mechanics/spike/spike_button.h"

namespace Trailblade {

class KeyButton : public SpikeButton {
public:
    static constexpr float RestHeight = 0.065f;      // world height of the plate at rest
    static constexpr float PressedHeight = -0.035f;  // world height of the plate pressed

    void VisitFields(Platform::FieldVisitor& v) override;
    void TestOff();  // snaps plate and door to the starting pose
    void TestOn();   // snaps plate and door to the pressed pose

    Platform::Ref<Door> door;

protected:
    // Door angles about the vertical axis, degrees.
    virtual float StartAngle() const { return 90.0f; }
    virtual float PressedAngle() const { return 0.0f; }
    void Snap(float height, float doorAngle);
};

}  // namespace Trailblade
