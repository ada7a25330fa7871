#pragma once
// One finger on the screen, as the touch input service reports it. Positions are screen pixels with the
// origin at the bottom-left corner, y up (the convention of Screen, the camera and the UI canvas).

#include <cstdint>

#include "platform/math/math.h"

namespace Platform {

enum class FingerPhase : std::uint8_t {
    Down,  // went down during this frame
    Held,  // went down in an earlier frame and still touches
    Up,    // lifted during this frame (its last report)
};

struct Finger {
    // Identity. The mouse is finger 0; touch fingers use ids from 1 (the windowed runner offsets SDL's ids).
    std::int64_t id = 0;
    bool IsMouse() const { return id == MouseId; }
    static constexpr std::int64_t MouseId = 0;

    // Where it is and where it was.
    Vector2 screenPosition{0.0f};       // pixels, bottom-left origin
    Vector2 startScreenPosition{0.0f};  // pixels, where it went down
    Vector2 lastScreenPosition{0.0f};   // pixels, at the previous frame's input step
    Vector2 ScreenDelta() const { return screenPosition - lastScreenPosition; }

    // Lifetime.
    FingerPhase phase = FingerPhase::Down;
    std::int64_t downFrame = 0;  // Time::FrameCount() of the frame it went down in
    float age = 0.0f;            // unscaled seconds since it went down

    // It went down over a UI raycast target: the UI owns the touch and game listeners never hear of it.
    bool capturedByUi = false;
};

}  // namespace Platform
