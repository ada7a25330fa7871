#pragma once
// The dragon's fireball: SetInfo launches its rigid body along a direction at 3.5 units per second. Touching
// the ground (the object named "Plane") blasts once: the Explosive effect just above the point, damage to
// every hero its range sensor detects, the fireball gone 0.01 s later. It passes through heroes and
// everything else. One that never reaches the ground is removed MaxFlight seconds after its first frame, so
// none outlives its level or flies for ever.

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/sensors/range_sensor.h"

namespace Trailblade {

class FireballDragon : public Platform::Behaviour {
public:
    static constexpr float Speed = 3.5f;          // world units per second
    static constexpr float BlastHeight = 0.05f;   // the effect's lift above the blast point
    static constexpr float DestroyDelay = 0.01f;  // seconds from the blast to the fireball's end
    // Seconds after the first frame: longer than any throw across a level (3.5 u/s covers 17 units).
    static constexpr float MaxFlight = 5.0f;

    void SetInfo(const Platform::Vector3& direct);
    void Update() override;
    void OnTriggerEnter(Platform::Collider* other) override;
    // Every hero its range sensor detects, nearest first, takes fireballDragonDamage.
    void TakeDamage();
    bool HasExploded() const { return exploded; }

    void VisitFields(Platform::FieldVisitor& v) override;

    Platform::Ref<Platform::RangeSensor> rangeSensor;  // editor data: the blast area
    Platform::Ref<Platform::Rigidbody> rigid;          // found by SetInfo

private:
    bool exploded = false;
    bool removalRequested = false;
};

}  // namespace Trailblade
