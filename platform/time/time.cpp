#include "platform/time/time.h"

#include <algorithm>

namespace Platform {

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    now = 0.0;
    unscaledNow = 0.0;
    frameCount = 0;
    timeScale = 1.0f;
    fixedDeltaTime = 1.0f / 50.0f;
}

void Time::BeginFrame(float unscaledSeconds) {
    // A long stall (debugger, window drag) must not explode the simulation: clamp to a third of a second.
    unscaledDeltaTime = std::clamp(unscaledSeconds, 0.0f, 1.0f / 3.0f);
    deltaTime = unscaledDeltaTime * timeScale;
    unscaledNow += unscaledDeltaTime;
    now += deltaTime;
    ++frameCount;
}

}  // namespace Platform
