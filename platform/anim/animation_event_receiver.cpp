/*
 * Keeps one list of name and handler pairs and runs the handler whose name equals the event's. The
 * registration forms wrap their callbacks into one common signature and store them through Add,
 * which keeps names unique, so HandleEvent can stop at the first match.
 */
#include "platform/anim/animation_event_receiver.h"

#include <algorithm>

namespace Platform {

void AnimationEventReceiver::Add(std::string name, Handler handler) {
    auto shared = std::make_shared<const Handler>(std::move(handler));
    for (auto& entry : handlers)
        if (entry.first == name) {
            entry.second = std::move(shared);
            return;
        }
    handlers.emplace_back(std::move(name), std::move(shared));
}

void AnimationEventReceiver::RegisterEvent(std::string name, std::function<void()> handler) {
    Add(std::move(name), [h = std::move(handler)](const AnimationEvent&) { h(); });
}

void AnimationEventReceiver::RegisterFloatEvent(std::string name, std::function<void(float)> handler) {
    Add(std::move(name), [h = std::move(handler)](const AnimationEvent& e) { h(e.floatParameter); });
}

void AnimationEventReceiver::RegisterIntEvent(std::string name, std::function<void(int)> handler) {
    Add(std::move(name), [h = std::move(handler)](const AnimationEvent& e) { h(e.intParameter); });
}

void AnimationEventReceiver::RegisterStringEvent(std::string name,
                                                 std::function<void(const std::string&)> handler) {
    Add(std::move(name), [h = std::move(handler)](const AnimationEvent& e) { h(e.stringParameter); });
}

void AnimationEventReceiver::UnregisterEvent(std::string_view name) {
    std::erase_if(handlers, [&](const auto& entry) { return entry.first == name; });
}

bool AnimationEventReceiver::HandleEvent(const AnimationEvent& event) {
    for (auto& entry : handlers)
        if (entry.first == event.name) {
            // Taking a share of the handler comes before the call, and entry is not touched after
            // it: a handler may register or unregister names, which can reallocate the list or
            // erase this very element.
            const std::shared_ptr<const Handler> handler = entry.second;
            if (*handler) (*handler)(event);
            return true;
        }
    return false;
}

}  // namespace Platform
