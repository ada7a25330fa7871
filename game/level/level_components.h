#pragma once
// Registers the level room's component types by name (idempotent).

namespace Trailblade {

void RegisterLevelComponents();

}  // namespace Trailblade
