#pragma once
// Registers the flow room's component types by name (idempotent).

namespace Trailblade {

void RegisterFlowComponents();

}  // namespace Trailblade
