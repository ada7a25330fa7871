#pragma once
// The hook through which the UI takes touches that start on it. The touch input service asks its capture on
// every finger-down; a captured finger's later reports go to the capture only, and game listeners (those that
// do not ask for every finger) never see it.

#include "platform/input/finger.h"

namespace Platform {

class TouchCapture {
public:
    virtual ~TouchCapture() = default;

    // Called at the start of each input step, before any finger is reported (the UI brings its layout up to
    // date so hit tests see this frame's rectangles).
    virtual void BeginInput() {}

    // A finger went down: true when the UI takes it (it is over a raycast target) for its whole touch.
    virtual bool CaptureFinger(const Finger& finger) = 0;
    virtual void CapturedFingerUpdate(const Finger& finger) = 0;
    virtual void CapturedFingerUp(const Finger& finger) = 0;

    // Whether a screen point is over a UI raycast target (for queries; no state changes).
    virtual bool IsOverUi(const Vector2& screenPoint) = 0;
};

}  // namespace Platform
