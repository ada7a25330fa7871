#pragma once
// Tween: a small handle to a running tween, returned by Tweens:: (tweens.h). Settings chain:
//
//   Tweens::Scale(transform, Vector3(1.2f), 0.2f).SetEase(Ease::OutBack).OnComplete([this] { ScaleBack(); });
//
// A handle outlives its tween safely: once the tween has finished or was killed, every call on it does
// nothing and IsActive() is false (index + generation into the manager's pool, like Ref<T>). A handle must
// not outlive the engine whose tween manager made it.

#include <cstdint>
#include <functional>

#include "platform/tween/ease.h"

namespace Platform {

class TweenManager;

// Which rotation a rotate tween drives.
enum class TweenSpace : std::uint8_t { World, Local };

class Tween {
public:
    Tween() = default;

    // Settings, for the frames still to run. They return the same handle so calls chain.
    Tween SetEase(Ease ease) const;
    Tween SetEase(Ease ease, float overshoot) const;  // overshoot of the back curves
    // Runs once, in the frame the tween reaches its end value, right after that value is written. Not run
    // when the tween is killed without completing or when its target is destroyed first.
    Tween OnComplete(std::function<void()> callback) const;

    // Stops the tween now. With `complete` the end value is written and the completion callback runs.
    void Kill(bool complete = false) const;
    bool IsActive() const;

private:
    friend class TweenManager;
    Tween(TweenManager* owner, std::uint32_t slot, std::uint32_t slotGeneration)
        : manager(owner), index(slot), generation(slotGeneration) {}

    TweenManager* manager = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

}  // namespace Platform
