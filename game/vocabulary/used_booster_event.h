#pragma once
// Raised by a booster button pressed with uses left.

#include "core/event/game_event.h"
#include "game/vocabulary/booster_type.h"

namespace Trailblade {

class UsedBoosterEvent final : public Nimbra::Core::Runtime::EventManager::GameEvent {
public:
    UsedBoosterEvent() = default;
    explicit UsedBoosterEvent(Trailblade::BoosterType value) : BoosterType(value) {}

    Trailblade::BoosterType BoosterType = Trailblade::BoosterType::None;
};

}  // namespace Trailblade
