/*
 * Times an effect's life from activation to its return to the pool. Enabling the object with
 * `isDestroy` set, or calling DestroyFx, fixes a deadline; Update compares the clock with it each
 * frame and then passes the object to the current game data's pooler.
 */
#include "ui/effects/effect.h"

#include "game/data/game_data.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace Trailblade {

void Effect::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("effectType", effectType);
    v.Field("isDestroy", isDestroy);
    v.Field("time", time);  // seconds
}

void Effect::OnEnable() {
    // Cleared first, since DestroyFx returns early on a set flag and would keep the old deadline.
    countingDown = false;
    if (isDestroy) DestroyFx();
}

void Effect::OnDisable() {
    countingDown = false;
}

void Effect::DestroyFx() {
    if (countingDown) return;
    countingDown = true;
    deadline = Platform::Time::Now() + static_cast<double>(time);
    startFrame = Platform::Time::FrameCount();
}

void Effect::Update() {
    // Like a routine's wait: never ends in the frame it began, ends in the first frame at or past the
    // deadline.
    if (!countingDown || Platform::Time::Now() < deadline || Platform::Time::FrameCount() == startFrame)
        return;
    // Cleared before the hand-back, so the countdown is over whichever branch ReturnToPool takes.
    countingDown = false;
    ReturnToPool();
}

void Effect::ReturnToPool() {
    Platform::SceneObject* self = GetSceneObject();
    if (GameData* data = GameData::Current()) {
        data->objectPooler.DestroyEffect(effectType, self);
        return;
    }
    Platform::Log::Warning("Effect '" + self->Name() +
                           "': no game data to hand it back to its pool; deactivated");
    self->SetActive(false);
}

}  // namespace Trailblade
