/*
 * Makes the ragdoll switch available to the component registry under the name "RagdollToggle".
 */
#include "units/ragdoll/ragdoll_components.h"

#include "platform/scene/component_registry.h"
#include "units/ragdoll/ragdoll_toggle.h"

namespace Trailblade {

void RegisterRagdollComponents() {
    Platform::ComponentRegistry::Register<RagdollToggle>("RagdollToggle");
}

}  // namespace Trailblade
