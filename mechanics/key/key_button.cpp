#include "mechanics/key/key_button.h"

#include "mechanics/key/multi_key_button.h"
#include "platform/scene/scene_object.h"

namespace Trailblade {

void KeyButton::TestOff() {
    Snap(RestHeight, StartAngle());
}

void KeyButton::TestOn() {
    Snap(PressedHeight, PressedAngle());
}

void KeyButton::Snap(float height, float doorAngle) {
    if (spikeModel) {
        Platform::Vector3 p = spikeModel->Position();
        p.y = height;
        spikeModel->SetPosition(p);
    }
    if (door)
        door->GetTransform()->SetLocalRotation(
            Platform::Math::Euler(Platform::Vector3(0.0f, doorAngle, 0.0f)));
}

void KeyButton::VisitFields(Platform::FieldVisitor& v) {
    SpikeButton::VisitFields(v);
    v.Field("door", door);
}

bool MultiKeyButton::CheckSetup(std::string& problem) const {
    (void)problem;
    return true;
}

void MultiKeyButton::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("keyParent", keyParent);
    v.Field("door", door);
}

}  // namespace Trailblade
