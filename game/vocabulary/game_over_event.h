#pragma once
// Raised by the lose sequence, a new object each time; enemies stop and dance.

#include "core/event/game_event.h"

namespace Trailblade {

class GameOverEvent final : public Nimbra::Core::Runtime::EventManager::GameEvent {};

}  // namespace Trailblade
