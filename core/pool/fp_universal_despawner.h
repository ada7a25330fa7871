#pragma once
// Hands its own object back to a pool after a delay, or once its sound or its particles have finished
// (checked every second). The pool is the one registered under TargetPoolID (made from this object when there
// is none). Reused objects restart their timers on OnFastInstantiate, so the pool should notify them
// (Interface or a message).
//
// The engine has no sound system: no component plays sound, so with despawnOnAudioSourceStop an object counts
// as silent and goes back at the first check.

#include "core/pool/i_fast_pool_item.h"
#include "platform/fx/particle_system.h"
#include "platform/routine/routine.h"
#include "platform/scene/behaviour.h"

namespace Nimbra::Core::Runtime::Pool {

class FPUniversalDespawner : public Platform::Behaviour, public IFastPoolItem {
public:
    FPUniversalDespawner();

    int TargetPoolID() const { return targetPoolID; }
    void SetTargetPoolID(int value) { targetPoolID = value; }
    bool DespawnDelayed() const { return despawnDelayed; }
    float Delay() const { return delay; }
    bool DespawnOnParticlesDead() const { return despawnOnParticlesDead; }
    bool ResetParticleSystem() const { return resetParticleSystem; }
    bool DespawnOnAudioSourceStop() const { return despawnOnAudioSourceStop; }

    void Start() override;
    void OnFastInstantiate() override;
    void OnFastDestroy() override;

    // Waits, then hands the object back (or logs that no pool manager is there to take it).
    Platform::Routine Despawn(float despawn_delay);
    // Every second: despawns once the watched sound or particles have finished.
    Platform::Routine CheckAlive();

    void VisitFields(Platform::FieldVisitor& v) override;

    // Editor data.
    int targetPoolID = 0;
    bool despawnDelayed = false;
    float delay = 0.0f;  // seconds
    bool despawnOnParticlesDead = false;
    bool resetParticleSystem = false;
    bool despawnOnAudioSourceStop = false;

private:
    bool needCheck = false;
    Platform::Ref<Platform::Component> aSource;  // stays empty: nothing plays sound in this engine
    Platform::Ref<Platform::ParticleSystem> pSystem;
};

}  // namespace Nimbra::Core::Runtime::Pool
