#pragma once
// Registers the camera room's component types by name (for templates and scene files).

namespace Platform {

void RegisterCameraComponents();

}  // namespace Platform
