#pragma once
// Registers the effect components, Effect and EffectController (idempotent).

namespace Trailblade {

void RegisterEffectsComponents();

}  // namespace Trailblade
