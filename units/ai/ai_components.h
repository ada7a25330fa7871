#pragma once

namespace Trailblade {

void RegisterAiComponents();  // PathFinder (idempotent)

}  // namespace Trailblade
