/*
 * Supplies the sensor with the world shape to test, finding the collider again on every query, so
 * a change of `volume` or a collider that has gone counts from the next query.
 */
#include "platform/sensors/trigger_sensor.h"

#include "platform/physics/collider.h"

namespace Platform {

Collider* TriggerSensor::Volume() const {
    if (Collider* chosen = volume.Get()) return chosen;
    return GetComponent<Collider>();
}

void TriggerSensor::SetVolume(Collider* collider) {
    volume = collider;
    Refresh();
}

bool TriggerSensor::QueryVolume(ShapePose& shape) {
    const Collider* collider = Volume();
    return collider != nullptr && collider->WorldShape(shape);
}

void TriggerSensor::VisitFields(FieldVisitor& visitor) {
    Sensor::VisitFields(visitor);
    visitor.Field("volume", volume);
}

}  // namespace Platform
