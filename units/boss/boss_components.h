#pragma once

namespace Trailblade {

void RegisterBossComponents();  // Boss (idempotent)

}  // namespace Trailblade
