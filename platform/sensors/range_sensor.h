#pragma once
// Detects objects within `range` of its object's position (a sphere; scale does not change it). The range may
// change at any time, from the stats of the unit carrying the sensor for example.

#include "platform/sensors/sensor.h"

namespace Platform {

class RangeSensor final : public Sensor {
public:
    float Range() const { return range; }  // world units; 0 detects nothing
    void SetRange(float worldUnits);

    void VisitFields(FieldVisitor& visitor) override;

protected:
    bool QueryVolume(ShapePose& shape, Vector3& origin) override;

private:
    float range = 1.0f;
};

}  // namespace Platform
