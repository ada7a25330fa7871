#pragma once
// Window focus and visibility turned into the engine's application pause: paused while the window has lost
// focus or is minimised (or, on Android, in the background), resumed when neither holds any more. Each change
// is reported once, however the window events interleave.

#include <optional>

namespace Platform {

class ApplicationFocus {
public:
    // Each returns the new pause state when it changed, nothing otherwise.
    std::optional<bool> SetFocused(bool value) {
        focused = value;
        return Update();
    }
    std::optional<bool> SetMinimized(bool value) {
        minimized = value;
        return Update();
    }
    bool Paused() const { return paused; }
    bool Minimized() const { return minimized; }

private:
    std::optional<bool> Update() {
        bool now = !focused || minimized;
        if (now == paused) return std::nullopt;
        paused = now;
        return paused;
    }

    bool focused = true;
    bool minimized = false;
    bool paused = false;
};

}  // namespace Platform
