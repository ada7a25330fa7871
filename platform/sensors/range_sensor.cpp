#include "platform/sensors/range_sensor.h"

#include <string>

#include "platform/log/log.h"

namespace Platform {

void RangeSensor::SetRange(float worldUnits) {
    if (!(worldUnits >= 0.0f)) {
        Log::Error("RangeSensor: range " + std::to_string(worldUnits) + " must not be negative");
        return;
    }
    range = worldUnits;
}

bool RangeSensor::QueryVolume(ShapePose& shape, Vector3& origin) {
    if (!(range > 0.0f)) return false;
    origin = OwnTransform()->Position();
    shape.SetSphere(origin, range);  // in place: copying a returned pose stalled most of a read
    return true;
}

void RangeSensor::VisitFields(FieldVisitor& visitor) {
    Sensor::VisitFields(visitor);
    visitor.Field("range", range);
}

}  // namespace Platform
