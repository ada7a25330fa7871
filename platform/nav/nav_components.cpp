/*
 * Binds three navigation components to the names that templates and scene files look up, so a
 * changed string here orphans data using it.
 */
#include "platform/nav/nav_components.h"

#include "platform/nav/nav_mesh_source.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/path_agent.h"
#include "platform/scene/component_registry.h"

namespace Platform {

void RegisterNavComponents() {
    ComponentRegistry::Register<NavMeshSource>("NavMeshSource");
    ComponentRegistry::Register<NavObstacle>("NavObstacle");
    ComponentRegistry::Register<PathAgent>("PathAgent");
}

}  // namespace Platform
