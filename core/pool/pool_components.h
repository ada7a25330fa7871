#pragma once

namespace Nimbra::Core::Runtime::Pool {

// Registers the pool components with the component registry (templates name them by type name).
void RegisterPoolComponents();

}  // namespace Nimbra::Core::Runtime::Pool
