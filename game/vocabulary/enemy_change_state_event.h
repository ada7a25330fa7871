#pragma once
// Raised by an enemy soldier at each state change (one object per enemy, reused); nothing listens to it.

#include "core/event/game_event.h"
#include "game/vocabulary/enemy_state.h"

namespace Trailblade {

class EnemyChangeStateEvent final : public Nimbra::Core::Runtime::EventManager::GameEvent {
public:
    EnemyChangeStateEvent() = default;
    explicit EnemyChangeStateEvent(Trailblade::EnemyState value) : enemyState(value) {}

    Trailblade::EnemyState enemyState = Trailblade::EnemyState::None;
};

}  // namespace Trailblade
