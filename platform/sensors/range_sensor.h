#pragma once
// Detects objects within `range` of its object's position (a sphere; scale does not change it). The range may
// change at any time, from the stats of the unit carrying the sensor for example.

#include "platform/sensors/sensor.h"

namespace Platform {

class RangeSensor final : public Sensor {
public:
    RangeSensor() { sphereRange = 1.0f; }

    float Range() const { return sphereRange; }  // world units; 0 detects nothing
    void SetRange(float worldUnits);

    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace Platform
