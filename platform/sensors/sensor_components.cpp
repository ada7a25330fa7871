/*
 * Binds the two concrete sensor classes to string names; their base, Sensor, gets no entry here.
 */
#include "platform/sensors/sensor_components.h"

#include "platform/scene/component_registry.h"
#include "platform/sensors/range_sensor.h"
#include "platform/sensors/trigger_sensor.h"

namespace Platform {

void RegisterSensorComponents() {
    // The name is a plain literal, so renaming the class does not change it.
    ComponentRegistry::Register<RangeSensor>("RangeSensor");
    ComponentRegistry::Register<TriggerSensor>("TriggerSensor");
}

}  // namespace Platform
