#pragma once
// Registers the effects room's component types with the component registry (call once at start-up and in
// tests; static initialisers are dropped from static libraries).

namespace Platform {

void RegisterFxComponents();

}  // namespace Platform
