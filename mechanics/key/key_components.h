#pragma once

namespace Trailblade {

// Door, KeyButton, KeyHorizontalButton, MultiKeyButton (idempotent).
void RegisterKeyComponents();

}  // namespace Trailblade
