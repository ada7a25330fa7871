#pragma once

namespace Trailblade {

// Registers BaseUI (a plain panel) for templates; idempotent.
void RegisterPanelComponents();

}  // namespace Trailblade
