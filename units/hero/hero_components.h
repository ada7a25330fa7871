#pragma once

namespace Trailblade {

void RegisterHeroComponents();  // Hero (idempotent)

}  // namespace Trailblade
