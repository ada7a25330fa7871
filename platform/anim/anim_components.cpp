/*
 * Makes the Animator component known to the component registry under the name "Animator".
 */
#include "platform/anim/anim_components.h"

#include "platform/anim/animator.h"
#include "platform/scene/component_registry.h"

namespace Platform {

void RegisterAnimComponents() {
    ComponentRegistry::Register<Animator>("Animator");
}

}  // namespace Platform
