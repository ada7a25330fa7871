#pragma once
// Base of every event sent over the bus. Listeners are chosen by the exact class of the event raised, so each
// event class derives from GameEvent directly and adds its own fields.

namespace Nimbra::Core::Runtime::EventManager {

class GameEvent {
public:
    GameEvent() = default;
    virtual ~GameEvent() = default;
    GameEvent(const GameEvent&) = default;
    GameEvent& operator=(const GameEvent&) = default;
};

}  // namespace Nimbra::Core::Runtime::EventManager
