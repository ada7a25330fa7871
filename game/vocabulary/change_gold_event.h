#pragma once
// Declared for gold changes; nothing raises or listens to it yet.

#include <cstdint>

#include "core/event/game_event.h"

namespace Trailblade {

class ChangeGoldEvent final : public Nimbra::Core::Runtime::EventManager::GameEvent {
public:
    ChangeGoldEvent() = default;
    explicit ChangeGoldEvent(std::int32_t value) : Gold(value) {}

    std::int32_t Gold = 0;
};

}  // namespace Trailblade
