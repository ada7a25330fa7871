#pragma once
// The frame clock. The engine advances it once per frame (the first step of the frame); everything else
// reads.

#include <cstdint>

namespace Platform {

class Time {
public:
    // Readings of the current frame.
    static float DeltaTime() { return deltaTime; }                  // scaled seconds since the last frame
    static float UnscaledDeltaTime() { return unscaledDeltaTime; }  // seconds
    static double Now() { return now; }                             // scaled seconds since the clock started
    static double UnscaledNow() { return unscaledNow; }             // seconds
    static std::int64_t FrameCount() { return frameCount; }         // frames begun since the clock started

    // Scale applied to delta time; 0 freezes scaled time (routines waiting for seconds, tweens, physics).
    static float TimeScale() { return timeScale; }
    static void SetTimeScale(float scale) { timeScale = scale < 0.0f ? 0.0f : scale; }

    // Physics step length, seconds.
    static float FixedDeltaTime() { return fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds) {
        fixedDeltaTime = seconds > 0.0f ? seconds : fixedDeltaTime;
    }

    // Engine side: start a fresh clock and begin a frame of `unscaledSeconds`.
    static void Reset();
    static void BeginFrame(float unscaledSeconds);

private:
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline double now = 0.0;
    static inline double unscaledNow = 0.0;
    static inline std::int64_t frameCount = 0;
    static inline float timeScale = 1.0f;
    static inline float fixedDeltaTime = 1.0f / 50.0f;
};

}  // namespace Platform
