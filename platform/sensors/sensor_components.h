#pragma once
// Registers RangeSensor and TriggerSensor by name for templates.

namespace Platform {

void RegisterSensorComponents();

}  // namespace Platform
