/*
 * Ties each pool component class to the string the component registry knows it by; data that uses
 * a string depends on its spelling.
 */
#include "core/pool/pool_components.h"

#include "core/pool/fast_pool_manager.h"
#include "core/pool/fp_universal_despawner.h"
#include "platform/scene/component_registry.h"

namespace Nimbra::Core::Runtime::Pool {

void RegisterPoolComponents() {
    Platform::ComponentRegistry::Register<FastPoolManager>("FastPoolManager");
    Platform::ComponentRegistry::Register<FPUniversalDespawner>("FPUniversalDespawner");
}

}  // namespace Nimbra::Core::Runtime::Pool
