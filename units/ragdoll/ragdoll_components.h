#pragma once

namespace Trailblade {

void RegisterRagdollComponents();  // RagdollToggle (idempotent)

}  // namespace Trailblade
