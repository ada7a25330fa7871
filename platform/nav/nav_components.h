#pragma once
// Registers the navigation room's component types by name (for templates and scene files).

namespace Platform {

void RegisterNavComponents();

}  // namespace Platform
