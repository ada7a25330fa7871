#pragma once
// Registers the set-up components of the game vocabulary (idempotent).

namespace Trailblade {

void RegisterVocabularyComponents();

}  // namespace Trailblade
