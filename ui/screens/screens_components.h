#pragma once

namespace Trailblade {

// Registers UIMainManager, TopPanel, DragonHp, WinUI and LoseUI for templates (and the panel base);
// idempotent.
void RegisterScreensComponents();

}  // namespace Trailblade
