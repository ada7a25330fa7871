#pragma once
// For classes that register and remove all their listeners in one place.

namespace Nimbra::Core::Runtime::EventManager {

class IEventHandler {
public:
    virtual ~IEventHandler() = default;
    virtual void SubscribeEvents() = 0;
    virtual void UnsubscribeEvents() = 0;
};

}  // namespace Nimbra::Core::Runtime::EventManager
