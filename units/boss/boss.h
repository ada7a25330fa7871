#pragma once
// The dragon: hit points from the game configuration, shown on the top panel's bar after every hit; the hit
// that takes it to 0 raises one BossDieEvent and removes it at once. Its attack cycle comes with its own
// behaviour.

#include "platform/scene/ref.h"
#include "platform/sensors/range_sensor.h"
#include "platform/sensors/trigger_sensor.h"
#include "units/enemy/enemy.h"

namespace Trailblade {

class Boss : public Enemy {
public:
    void VisitFields(Platform::FieldVisitor& v) override;
    void SetInfo() override;
    void SetDie() override;

    Platform::Ref<Platform::TriggerSensor> FOVSensorTrigger;
    Platform::Ref<Platform::RangeSensor> rangeSensor;
    Platform::Ref<Platform::Transform> posFire;
    Platform::RoutineHandle crtAtk;
    bool IsFireballComplete = false;
    bool IsFireSpreadComplete = false;
    Platform::Vector3 targetPos{0.0f};

protected:
    void OnHpChanged() override;
};

}  // namespace Trailblade
