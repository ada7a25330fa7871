#pragma once
// Registers the component types of the core library (pool, process, tick, tutorial) and, first, the
// engine's (RegisterEngineComponents()): a program or test fixture that uses the core library makes this one
// call. Calling it again does nothing.

namespace Nimbra::Core::Runtime {

void RegisterCoreComponents();

}  // namespace Nimbra::Core::Runtime
