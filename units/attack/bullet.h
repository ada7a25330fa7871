#pragma once
// A projectile: SetInfo gives it its damage and launches its rigid body along a direction at the game's
// arrow speed; physics moves it from then on. It removes itself 4 seconds after its first frame. Kinds of
// projectile replace the trigger contact (what a hit does).

#include <cstdint>

#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class Bullet : public Platform::Behaviour {
public:
    static constexpr float LifeTime = 4.0f;  // seconds after the first frame

    void Update() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // `damage` = the given damage; velocity = normalised `direct` x GameConfig.arrowSpeed.
    virtual void SetInfo(const Platform::Vector3& direct, int damage);
    // Another collider entered the projectile's trigger; nothing here.
    void OnTriggerEnter(Platform::Collider* other) override;

    Platform::Ref<Platform::Rigidbody> rigid;  // found by SetInfo
    std::int32_t damage = 0;

private:
    bool removalRequested = false;  // the first request of removal counts
};

}  // namespace Trailblade
