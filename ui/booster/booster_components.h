#pragma once

namespace Trailblade {

// Registers BoosterUI and BoosterItem for templates; idempotent.
void RegisterBoosterComponents();

}  // namespace Trailblade
