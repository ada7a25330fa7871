#pragma once
// Plays a row of particle systems one after another: the celebration of a won level. Play() waits a second,
// then starts each system of `wins` (with its children) 0.8 seconds after the one before. Stop() stops and
// clears every system at once; a running Play() goes on and still starts the systems that are left.

#include <vector>

#include "platform/fx/particle_system.h"
#include "platform/scene/engine.h"

namespace Trailblade {

class EffectController : public Platform::Behaviour {
public:
    static constexpr float FirstDelay = 1.0f;  // seconds from Play() to the first system
    static constexpr float Interval = 0.8f;    // seconds between systems, and after the last

    // A second Play() while one runs is ignored: the celebration is not doubled.
    void Play();
    void Stop();
    bool IsPlaying() const { return crtPlay.IsRunning(); }

    void VisitFields(Platform::FieldVisitor& v) override;

    std::vector<Platform::Ref<Platform::ParticleSystem>> wins;  // editor data, in playing order

private:
    Platform::Routine IePlay();
    Platform::RoutineHandle crtPlay;
};

}  // namespace Trailblade
