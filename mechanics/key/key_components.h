#pragma once

namespace Trailblade {

// Door, Gate, KeyButton, KeyHorizontalButton, KeyChild, MultiKeyButton (idempotent).
void RegisterKeyComponents();

}  // namespace Trailblade
