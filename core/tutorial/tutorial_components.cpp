/*
 * Binds the GuideMask type to its name in the component registry, for templates to use.
 */
#include "core/tutorial/tutorial_components.h"

#include "core/tutorial/guide_mask.h"
#include "platform/scene/component_registry.h"

namespace Nimbra::Core::Runtime::Tutorial {

void RegisterTutorialComponents() {
    Platform::ComponentRegistry::Register<GuideMask>("GuideMask");
}

}  // namespace Nimbra::Core::Runtime::Tutorial
