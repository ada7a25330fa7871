#pragma once
// A pooled visual effect (hit blood, death puffs, area blast, explosion, power-up and restore glows). Each
// activation with `isDestroy` set lives `time` seconds and then hands its own object back through the
// spawner of the running game's data (DestroyEffect(effectType, ...)); DestroyFx() starts the same countdown
// on demand. Deactivation cancels a countdown, so an effect
// handed back early is never returned twice, and the next activation starts a fresh one.
//
// The countdown is a deadline checked each frame rather than a routine: reusing an effect then allocates
// nothing.

#include <cstdint>

#include "game/vocabulary/effect_type.h"
#include "platform/scene/engine.h"

namespace Trailblade {

class Effect : public Platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // Starts the countdown of `time` seconds whatever `isDestroy` says; a countdown already running holds.
    void DestroyFx();
    bool IsCountingDown() const { return countingDown; }

    // Editor data, never changed by code.
    EffectType effectType = EffectType::None;  // must be the spawner's list index of this effect's template
    bool isDestroy = true;                     // return automatically after `time`
    float time = 1.0f;                         // seconds of life per activation

private:
    // Hands the object back through the spawner; with no game data published it just goes out.
    void ReturnToPool();

    double deadline = 0.0;        // scaled seconds (Time::Now) at which the countdown ends
    std::int64_t startFrame = 0;  // the frame it began in, in which it never ends
    bool countingDown = false;
};

}  // namespace Trailblade
