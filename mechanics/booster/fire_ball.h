#pragma once
// The sky fireball of the fireball booster. SetInfo() moves it, at its own height, over the living enemy
// nearest the lead hero; the template's rigid body lets it fall. Touching the ground (the object named
// "Plane") blasts once: the view shakes, the area effect, damage to every enemy its range sensor detects, and
// the fireball gone 0.15 seconds later. Anything else it touches on the way down is ignored.

#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/sensors/range_sensor.h"

namespace Trailblade {

class FireBall : public Platform::Behaviour {
public:
    static constexpr float NoTargetDistance = 10000.0f;  // enemies this far or further are never chosen
    static constexpr float BlastHeight = 1.0f / 7.0f;    // the area effect's lift above the blast point
    static constexpr float DestroyDelay = 0.15f;         // seconds from the blast to the fireball's end
    static constexpr float ShakeTime = 0.15f;            // seconds
    static constexpr float ShakeStrength = 1.2f;         // degrees per axis

    void SetInfo();
    void OnTriggerEnter(Platform::Collider* other) override;
    // Every enemy the range sensor detects, nearest first, takes the configured fireballDamage.
    void TakeDamage();
    bool HasExploded() const { return exploded; }

    void VisitFields(Platform::FieldVisitor& v) override;

    Platform::Ref<Platform::RangeSensor> rangeSensor;  // editor data: the blast area
    // The view the blast shakes: the camera controller hands over its pre-battle camera at the launch. Unset,
    // the live virtual camera (highest priority, the first of a tie) shakes instead.
    Platform::Ref<Platform::Transform> shakeView;

private:
    void ShakeView();

    bool exploded = false;
};

}  // namespace Trailblade
