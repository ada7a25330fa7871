/*
 * Ties two component names to the camera types, which has to happen before a template or scene
 * naming them is read.
 */
#include "platform/camera/camera_components.h"

#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/scene/component_registry.h"

namespace Platform {

void RegisterCameraComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<VirtualCamera>("VirtualCamera");
}

}  // namespace Platform
