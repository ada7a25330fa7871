/*
 * Moves a plate and swings a door together, either at once through Snap or over time in the two
 * routines. Each routine sets the material if ShowsState allows, starts the plate and door moves
 * side by side, then waits LockSeconds before clearing its own handle. The angles come from
 * virtual functions, so a subclass can reverse the door without touching the routines.
 */
#include "mechanics/key/key_button.h"

#include "game/data/game_data.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Trailblade {

void KeyButton::TestOff() {
    Snap(RestHeight, StartAngle());
}

void KeyButton::TestOn() {
    Snap(PressedHeight, PressedAngle());
}

void KeyButton::Snap(float height, float doorAngle) {
    // A swing or plate move still running would carry on from the snapped pose.
    Platform::Tweens::Kill(spikeModel.Get());
    if (spikeModel) {
        Platform::Vector3 p = spikeModel->Position();
        p.y = height;
        spikeModel->SetPosition(p);
    }
    if (door) {
        Platform::Tweens::Kill(door->GetTransform());
        door->GetTransform()->SetLocalRotation(
            Platform::Math::Euler(Platform::Vector3(0.0f, doorAngle, 0.0f)));
    }
}

void KeyButton::SwingDoor(float angle) const {
    if (door) Platform::Tweens::Rotate(door->GetTransform(), Platform::Vector3(0.0f, angle, 0.0f), DoorTime);
}

void KeyButton::FinishTweens() {
    SpikeButton::FinishTweens();
    if (door) Platform::Tweens::Kill(door->GetTransform(), true);
}

Platform::Routine KeyButton::IeOn() {
    if (ShowsState())
        if (GameData* data = GameData::Current()) SetMaterial(data->gameConfig.On);
    MovePlate(PlateTravel);
    SwingDoor(StartAngle());
    co_await Platform::WaitForSeconds{LockSeconds};
    crtOn = {};
}

Platform::Routine KeyButton::IeOff() {
    if (ShowsState())
        if (GameData* data = GameData::Current()) SetMaterial(data->gameConfig.Off);
    MovePlate(-PlateTravel);
    SwingDoor(PressedAngle());
    co_await Platform::WaitForSeconds{LockSeconds};
    // Cleared only after the wait, so the handle stays set through the whole lock-out and not just
    // the 0.3-second swing.
    crtOff = {};
}

bool KeyButton::CheckSetup(std::string& problem) const {
    // The shared checks run first, so a button lacking both plate and door reports only the plate.
    if (!CheckButton(problem)) return false;
    if (door) return true;
    problem = std::string(KindName()) + ".door: expected a Door, found none";
    return false;
}

void KeyButton::VisitFields(Platform::FieldVisitor& v) {
    SpikeButton::VisitFields(v);
    v.Field("door", door);
}

}  // namespace Trailblade
