#pragma once

namespace Trailblade {

// Registers HandController and HandClickEffect for templates; idempotent.
void RegisterHandComponents();

}  // namespace Trailblade
