#pragma once
// Raised by the boss when it dies, a new object each time; the game controller starts the win sequence.

#include "core/event/game_event.h"

namespace Trailblade {

class BossDieEvent final : public Nimbra::Core::Runtime::EventManager::GameEvent {};

}  // namespace Trailblade
