/*
 * Forwards the template lookup to Resources, keeping that include out of the header.
 */
#include "core/singleton/singleton.h"

#include "platform/assets/resources.h"

namespace Nimbra::Core::Runtime::Singleton::Detail {

Platform::SceneObject* LoadTemplate(std::string_view name) {
    return Platform::Resources::Load(name);
}

}  // namespace Nimbra::Core::Runtime::Singleton::Detail
