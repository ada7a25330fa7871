#pragma once

namespace Trailblade {

void RegisterSpikeComponents();  // SpikeButton (idempotent)

}  // namespace Trailblade
