#pragma once

namespace Trailblade {

void RegisterSpikeComponents();  // Spike, SpikeButton (idempotent)

}  // namespace Trailblade
