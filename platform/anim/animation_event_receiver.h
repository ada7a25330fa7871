#pragma once
// Base of components that answer animation events. A receiver on the animator's own object registers a
// handler per event name (usually in its constructor, so copies made by Instantiate have them too); when a
// clip reaches an event, the animator calls the handler of that name on every receiver of its object that
// has one. Like messages, handlers run whether or not the receiver is enabled.
//
//   class HeroAttackEvent : public AnimationEventReceiver {
//   public:
//       HeroAttackEvent() { RegisterEvent("OnMeleeAttack", [this] { OnMeleeAttack(); }); }
//   };

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/scene/behaviour.h"

namespace Platform {

class AnimationEventReceiver : public Behaviour {
public:
    // Handlers by name; registering a name again replaces its handler. The argument forms receive the
    // event's "float", "int" or "string" value.
    void RegisterEvent(std::string name, std::function<void()> handler);
    void RegisterFloatEvent(std::string name, std::function<void(float)> handler);
    void RegisterIntEvent(std::string name, std::function<void(int)> handler);
    void RegisterStringEvent(std::string name, std::function<void(const std::string&)> handler);
    void UnregisterEvent(std::string_view name);

    // Runs the handler registered under the event's name; false when there is none.
    bool HandleEvent(const AnimationEvent& event);

private:
    using Handler = std::function<void(const AnimationEvent&)>;
    void Add(std::string name, Handler handler);
    // Shared so that a handler that replaces or removes itself while it runs stays alive to the end of its
    // call.
    std::vector<std::pair<std::string, std::shared_ptr<const Handler>>> handlers;
};

}  // namespace Platform
