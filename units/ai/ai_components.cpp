/*
 * Enters the PathFinder class in the platform's component registry under its name.
 */
#include "units/ai/ai_components.h"

#include "platform/scene/component_registry.h"
#include "units/ai/path_finder.h"

namespace Trailblade {

void RegisterAiComponents() {
    Platform::ComponentRegistry::Register<PathFinder>("PathFinder");
}

}  // namespace Trailblade
