#include "core/pool/pool_components.h"

#include "core/pool/fast_pool_manager.h"
#include "platform/scene/component_registry.h"

namespace Nimbra::Core::Runtime::Pool {

void RegisterPoolComponents() {
    Platform::ComponentRegistry::Register<FastPoolManager>("FastPoolManager");
}

}  // namespace Nimbra::Core::Runtime::Pool
