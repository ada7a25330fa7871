#pragma once
// Registers the UI's component types with the component registry (tests and the app call it once).

namespace Platform {

void RegisterUiComponents();

}  // namespace Platform
