#pragma once
// Registers the render room's component types by name (for templates and scene files).

namespace Platform {

void RegisterRenderComponents();

}  // namespace Platform
