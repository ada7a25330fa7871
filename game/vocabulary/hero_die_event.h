#pragma once
// Raised by a hero when it dies. Listeners compare types, never objects: every hero of `HeroType` is the dead
// one to them.

#include "core/event/game_event.h"
#include "game/vocabulary/hero_type.h"

namespace Trailblade {

class HeroDieEvent final : public Nimbra::Core::Runtime::EventManager::GameEvent {
public:
    HeroDieEvent() = default;
    explicit HeroDieEvent(Trailblade::HeroType value) : HeroType(value) {}

    Trailblade::HeroType HeroType = Trailblade::HeroType::None;
};

}  // namespace Trailblade
