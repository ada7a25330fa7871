/*
 * Enters CameraController in the engine's component registry under its own class name, and nothing
 * else.
 */
#include "game/camera/camera_components.h"

#include "game/camera/camera_controller.h"
#include "platform/scene/component_registry.h"

namespace Trailblade {

void RegisterCameraComponents() {
    Platform::ComponentRegistry::Register<CameraController>("CameraController");
}

}  // namespace Trailblade
