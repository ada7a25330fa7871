#pragma once

namespace Trailblade {

void RegisterHeroComponents();  // Hero and its five kinds (idempotent)

}  // namespace Trailblade
