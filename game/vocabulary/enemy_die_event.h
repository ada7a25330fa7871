#pragma once
// Raised by an enemy soldier when it dies; nothing listens to it.

#include "core/event/game_event.h"
#include "game/vocabulary/enemy_type.h"

namespace Trailblade {

class EnemyDieEvent final : public Nimbra::Core::Runtime::EventManager::GameEvent {
public:
    EnemyDieEvent() = default;
    explicit EnemyDieEvent(Trailblade::EnemyType value) : EnemyType(value) {}

    Trailblade::EnemyType EnemyType = Trailblade::EnemyType::None;
};

}  // namespace Trailblade
