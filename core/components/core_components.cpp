/*
 * Chains the engine's and the core library's registration functions inside the initializer of a
 * local static, so the first call runs them in order.
 */
#include "core/components/core_components.h"

#include "core/pool/pool_components.h"
#include "core/process/process_rythmer.h"
#include "core/tick/tick_manager.h"
#include "core/tutorial/tutorial_components.h"
#include "platform/components/engine_components.h"

namespace Nimbra::Core::Runtime {

void RegisterCoreComponents() {
    // The language runs this initializer once, even when threads race to the first call.
    static const bool registered = [] {
        Platform::RegisterEngineComponents();
        Pool::RegisterPoolComponents();
        Process::RegisterProcessComponents();
        TickManager::RegisterTickComponents();
        Tutorial::RegisterTutorialComponents();
        return true;
    }();
    (void)registered;
}

}  // namespace Nimbra::Core::Runtime
