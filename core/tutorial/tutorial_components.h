#pragma once

namespace Nimbra::Core::Runtime::Tutorial {

// Registers the tutorial components with the component registry (templates name them by type name).
void RegisterTutorialComponents();

}  // namespace Nimbra::Core::Runtime::Tutorial
