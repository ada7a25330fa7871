#pragma once
// Registers the camera room's component types by name (idempotent).

namespace Trailblade {

void RegisterCameraComponents();

}  // namespace Trailblade
