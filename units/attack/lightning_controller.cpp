#include "units/attack/lightning_controller.h"

#include "platform/camera/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Trailblade {

void LightningController::Start() {
    if (!lightning) lightning = GetComponent<Platform::LightningBolt>();
    Platform::LightningBolt* bolt = lightning.Get();
    if (bolt == nullptr) return;
    bolt->camera = Platform::Camera::Main();
    bolt->manualMode = true;  // no bolts until a strike
}

bool LightningController::LightningFight(const Platform::Transform* _start, const Platform::Transform* _end,
                                         const std::function<void()>& takeDamage) {
    Platform::LightningBolt* bolt = lightning ? lightning.Get() : GetComponent<Platform::LightningBolt>();
    if (bolt == nullptr || !IsActiveAndEnabled()) return false;
    lightning = bolt;
    bolt->source = _start != nullptr ? _start->GetSceneObject() : nullptr;
    bolt->destination = _end != nullptr ? _end->GetSceneObject() : nullptr;
    bolt->manualMode = false;
    if (takeDamage) takeDamage();
    // A full list (strikes far faster than their length): the newest running strike takes the new end.
    const double end = Platform::Time::Now() + StrikeTime;
    if (count == MaxStrikes)
        ends[count - 1] = end;
    else
        ends[count++] = end;
    return true;
}

void LightningController::Update() {
    if (count == 0) return;
    const double now = Platform::Time::Now();
    std::size_t done = 0;
    while (done < count && ends[done] <= now) ++done;
    if (done == 0) return;
    for (std::size_t i = done; i < count; ++i) ends[i - done] = ends[i];
    count -= done;
    if (Platform::LightningBolt* bolt = lightning.Get()) bolt->manualMode = true;
}

void LightningController::OnDisable() {
    // Deactivated mid-strike: the strike is over, as a routine of the object would be, and its bolts too.
    count = 0;
    if (Platform::LightningBolt* bolt = lightning.Get()) bolt->manualMode = true;
}

void LightningController::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("lightning", lightning);
}

}  // namespace Trailblade
