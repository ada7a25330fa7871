#pragma once
// One spike of a trap: its blade (`spikeTrans`) moves, and the box trigger volume on its object kills the
// heroes and enemies that enter it. The button lowers a spike by sinking the blade and dropping the volume
// 3 units below the floor, where nothing can touch it, and raises it by undoing both.

#include "platform/physics/box_collider.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class Spike : public Platform::Behaviour {
public:
    static constexpr float Travel = 0.35f;      // world units the blade moves
    static constexpr float TravelTime = 0.15f;  // seconds
    static constexpr int KillDamage = 100000;   // more than any unit's hit points
    static constexpr float VolumeDrop = 3.0f;   // local units the volume sinks while lowered

    void OnTriggerEnter(Platform::Collider* other) override;
    void VisitFields(Platform::FieldVisitor& v) override;

    void On();   // tweens the blade up by Travel
    void Off();  // tweens the blade down by Travel
    // The box trigger volume on the spike's object; null when the template has none.
    Platform::BoxCollider* Volume() const;

    Platform::Ref<Platform::Transform> spikeTrans;
};

}  // namespace Trailblade
