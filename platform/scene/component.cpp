/*
 * Forwards a component's questions to its owner and the type registry, with a fallback for a
 * missing owner or type.
 */
#include "platform/scene/component.h"

#include "platform/scene/component_registry.h"
#include "platform/scene/scene_object.h"

namespace Platform {

Transform* Component::GetTransform() const {
    return owner ? owner->GetTransform() : nullptr;
}

const ComponentType* Component::Type() const {
    return ComponentRegistry::Of(*this);
}

std::string Component::TypeName() const {
    const ComponentType* type = Type();
    // The language's own type name still gives log messages something to print.
    return type ? type->name : std::string(typeid(*this).name());
}

bool Component::CompareTag(const std::string& tag) const {
    return owner != nullptr && owner->CompareTag(tag);
}

}  // namespace Platform
