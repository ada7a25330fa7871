/*
 * Checks and stores the radius that the base sensor's sphere queries read.
 */
#include "platform/sensors/range_sensor.h"

#include <string>

#include "platform/log/log.h"

namespace Platform {

void RangeSensor::SetRange(float worldUnits) {
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(worldUnits >= 0.0f)) {
        Log::Error("RangeSensor: range " + std::to_string(worldUnits) + " must not be negative");
        return;
    }
    sphereRange = worldUnits;
}

void RangeSensor::VisitFields(FieldVisitor& visitor) {
    Sensor::VisitFields(visitor);
    visitor.Field("range", sphereRange);
}

}  // namespace Platform
