#pragma once
// A finger listener's registration with the touch input service. Move-only; it unsubscribes when reset or
// destroyed, so a component that keeps it as a member stops listening when it dies. Safe to outlive the
// service.

#include <memory>

namespace Platform {

class TouchInput;

class TouchSubscription {
public:
    TouchSubscription() = default;
    ~TouchSubscription() { Reset(); }
    TouchSubscription(TouchSubscription&& other) noexcept;
    TouchSubscription& operator=(TouchSubscription&& other) noexcept;
    TouchSubscription(const TouchSubscription&) = delete;
    TouchSubscription& operator=(const TouchSubscription&) = delete;

    void Reset();  // unsubscribes; nothing when already empty
    bool Active() const;

private:
    friend class TouchInput;
    TouchSubscription(std::weak_ptr<TouchInput*> owner, int id) : service(std::move(owner)), listenerId(id) {}

    std::weak_ptr<TouchInput*> service;
    int listenerId = 0;
};

}  // namespace Platform
