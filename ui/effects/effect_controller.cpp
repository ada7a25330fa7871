#include "ui/effects/effect_controller.h"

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
    static const Platform::WaitForSeconds firstWait{FirstDelay};
    static const Platform::WaitForSeconds nextWait{Interval};
    co_await firstWait;
    for (std::size_t i = 0; i < wins.size(); ++i) {
        // An entry whose system was destroyed is skipped, its slot in the rhythm kept.
        if (Platform::ParticleSystem* system = wins[i].Get()) system->Play(true);
        co_await nextWait;
    }
}

void EffectController::Stop() {
    for (const Platform::Ref<Platform::ParticleSystem>& win : wins)
        if (Platform::ParticleSystem* system = win.Get())
            system->Stop(true, Platform::ParticleStopBehavior::StopEmittingAndClear);
}

}  // namespace Trailblade
