/*
 * Sends a pooled object back to its pool when a delay runs out or when a periodic check finds its
 * sound or particles finished. Start reads the settings, finds the particle system and launches
 * the routines. OnFastInstantiate launches them again on reuse from what Start stored, and
 * OnFastDestroy stops them. Both triggers end in Despawn, which looks up the pool through
 * FastPoolManager.
 */
#include "core/pool/fp_universal_despawner.h"

#include "core/pool/fast_pool_manager.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"

namespace Nimbra::Core::Runtime::Pool {

using Platform::Routine;
using Platform::WaitForSeconds;

FPUniversalDespawner::FPUniversalDespawner() {
    // Pools that notify by message reach the same operations.
    RegisterMessage("OnFastInstantiate", [this] { OnFastInstantiate(); });
    RegisterMessage("OnFastDestroy", [this] { OnFastDestroy(); });
}

void FPUniversalDespawner::Start() {
    if (despawnDelayed) StartRoutine(Despawn(delay));
    if (despawnOnAudioSourceStop) {
        aSource = nullptr;  // no sound source exists to be found
        // Kept after Start returns, so OnFastInstantiate knows to launch the check again on later
        // uses.
        needCheck = true;
    }
    if (despawnOnParticlesDead) {
        pSystem = GetComponentInChildren<Platform::ParticleSystem>();
        needCheck = true;
    }
    if (needCheck) StartRoutine(CheckAlive());
}

void FPUniversalDespawner::OnFastInstantiate() {
    if (despawnDelayed) StartRoutine(Despawn(delay));
    if (needCheck) StartRoutine(CheckAlive());
    // pSystem stays empty until Start has run, so a take before that replays nothing.
    if (despawnOnParticlesDead && pSystem && resetParticleSystem) pSystem->Play(true);
}

void FPUniversalDespawner::OnFastDestroy() {
    StopAllRoutines();
    if (despawnOnParticlesDead && pSystem && resetParticleSystem) pSystem->Clear(true);
}

Routine FPUniversalDespawner::Despawn(float despawn_delay) {
    co_await WaitForSeconds{despawn_delay};
    StopAllRoutines();  // ends the others; this one runs on to its end
    Platform::SceneObject* own = GetSceneObject();
    if (FastPoolManager::Instance() == nullptr) {
        Platform::Log::Error(
            "FPUniversalDespawner on '" + own->Name() +
            "': FastPoolManager is absent from the scene or disabled, so automatic despawn will "
            "not work on this object");
        co_return;
    }
    if (FastPool* pool = FastPoolManager::GetPool(targetPoolID, own, false)) pool->FastDestroy(own);
}

Routine FPUniversalDespawner::CheckAlive() {
    static const WaitForSeconds interval{1.0f};
    while (true) {
        // The wait comes first, so even an object with nothing left to wait for stays out for
        // about a second.
        co_await interval;
        // A missing sound source counts as finished: there is no sound system to wait for.
        const bool soundDone = despawnOnAudioSourceStop && !aSource;
        // With no particle system found this stays false, and particles alone then do not send the
        // object back.
        const bool particlesDone = despawnOnParticlesDead && pSystem && !pSystem->IsAlive(true);
        if (soundDone || particlesDone) {
            // Despawn does the lookup and the error report for both triggers; a delay of zero goes
            // straight to them.
            StartRoutine(Despawn(0.0f));
            co_return;
        }
    }
}

void FPUniversalDespawner::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("targetPoolID", targetPoolID);
    v.Field("despawnDelayed", despawnDelayed);
    v.Field("delay", delay);
    v.Field("despawnOnParticlesDead", despawnOnParticlesDead);
    v.Field("resetParticleSystem", resetParticleSystem);
    v.Field("despawnOnAudioSourceStop", despawnOnAudioSourceStop);
}

}  // namespace Nimbra::Core::Runtime::Pool
