#include "ui/effects/effect_controller.h"

#include "platform/time/time.h"

namespace Trailblade {

void EffectController::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("wins", wins);  // Ref<ParticleSystem>, played in order
}

void EffectController::Play() {
    if (crtPlay.IsRunning()) return;
    crtPlay = StartRoutine(IePlay());
}

Platform::Routine EffectController::IePlay() {
    // Each start is due at a fixed time from Play(), so waits that end on frame boundaries do not add up.
    double due = Platform::Time::Now() + FirstDelay;
    co_await Platform::WaitForSeconds{static_cast<float>(due - Platform::Time::Now())};
    for (std::size_t i = 0; i < wins.size(); ++i) {
        // An entry whose system was destroyed is skipped, its slot in the rhythm kept.
        if (Platform::ParticleSystem* system = wins[i].Get()) system->Play(true);
        due += Interval;
        co_await Platform::WaitForSeconds{static_cast<float>(due - Platform::Time::Now())};
    }
}

void EffectController::Stop() {
    for (const Platform::Ref<Platform::ParticleSystem>& win : wins)
        if (Platform::ParticleSystem* system = win.Get())
            system->Stop(true, Platform::ParticleStopBehavior::StopEmittingAndClear);
}

}  // namespace Trailblade
