#pragma once
// Registers the booster mechanics' components, FireBall (idempotent).

namespace Trailblade {

void RegisterBoosterMechanicsComponents();

}  // namespace Trailblade
