#pragma once
// Registers the input room's component types by name (idempotent).

namespace Trailblade {

void RegisterInputComponents();

}  // namespace Trailblade
