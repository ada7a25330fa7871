#pragma once
// Detects what overlaps a collider's volume now: `volume` when set, otherwise the first collider on its own
// object (usually a trigger). Nothing is detected while that collider is disabled.

#include "platform/sensors/sensor.h"

namespace Platform {

class TriggerSensor final : public Sensor {
public:
    Collider* Volume() const;
    void SetVolume(Collider* collider);

    void VisitFields(FieldVisitor& visitor) override;

protected:
    bool QueryVolume(ShapePose& shape) override;

private:
    Ref<Collider> volume;
};

}  // namespace Platform
