/*
 * Forwards each handle call to the record it names in the manager's pool, after a lookup that
 * fails for an empty, finished or killed handle and so turns the call into nothing.
 */
#include "platform/tween/tween.h"

#include "platform/tween/tween_manager.h"

namespace Platform {

Tween Tween::SetEase(Ease ease) const {
    if (manager == nullptr) return *this;
    // Default is resolved now, so a later change of the manager's default leaves this tween as it
    // is.
    if (TweenManager::Record* r = manager->Find(*this))
        r->ease = ease == Ease::Default ? manager->DefaultEase() : ease;
    return *this;
}

Tween Tween::SetEase(Ease ease, float overshoot) const {
    if (manager == nullptr) return *this;
    if (TweenManager::Record* r = manager->Find(*this)) {
        r->ease = ease == Ease::Default ? manager->DefaultEase() : ease;
        r->overshoot = overshoot;
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (manager == nullptr) return *this;
    if (TweenManager::Record* r = manager->Find(*this)) r->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) const {
    if (manager == nullptr || manager->Find(*this) == nullptr) return;
    if (complete) {
        // Runs the completion callback before Kill returns.
        manager->Finish(index);
    } else {
        manager->Retire(index);
    }
}

bool Tween::IsActive() const {
    return manager != nullptr && manager->Find(*this) != nullptr;
}

}  // namespace Platform
