/*
 * Runs the registration function of each engine room once per process, however often it is asked.
 */
#include "platform/components/engine_components.h"

#include "platform/anim/anim_components.h"
#include "platform/camera/camera_components.h"
#include "platform/fx/fx_components.h"
#include "platform/headless/demo_components.h"
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/sensors/sensor_components.h"
#include "platform/ui/ui_components.h"

namespace Platform {

void RegisterEngineComponents() {
    // The initialiser of a function-local static runs on the first call only, and C++ makes
    // concurrent first calls wait until it is done.
    static const bool registered = [] {
        RegisterPhysicsComponents();
        RegisterSensorComponents();
        RegisterNavComponents();
        RegisterAnimComponents();
        RegisterFxComponents();
        RegisterRenderComponents();
        RegisterCameraComponents();
        RegisterUiComponents();
        RegisterDemoComponents();
        return true;
    }();
    (void)registered;
}

}  // namespace Platform
