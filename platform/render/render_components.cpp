/*
 * Binds component classes to the strings that templates write as a component's type, so changing a
 * string here breaks the templates that use it.
 */
#include "platform/render/render_components.h"

#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_part_renderer.h"
#include "platform/scene/component_registry.h"

namespace Platform {

void RegisterRenderComponents() {
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<SkinnedPartRenderer>("SkinnedPartRenderer");
    ComponentRegistry::Register<Light>("Light");
}

}  // namespace Platform
