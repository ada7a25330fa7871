/*
 * Puts FireBall in the component registry under the string "FireBall".
 */
#include "mechanics/booster/booster_mechanics_components.h"

#include "mechanics/booster/fire_ball.h"
#include "platform/scene/component_registry.h"

namespace Trailblade {

void RegisterBoosterMechanicsComponents() {
    Platform::ComponentRegistry::Register<FireBall>("FireBall");
}

}  // namespace Trailblade
