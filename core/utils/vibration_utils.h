#pragma once
// The vibration motor of Android devices, through the Java bridge. Off Android (the bridge reaches no Java
// side) every operation does nothing. Set-up runs on first use: the activity from the player class, then its
// "vibrator" system service; the handles are kept for the run. A Java call that fails surfaces as the
// bridge's error. Main thread only.

#include <cstdint>
#include <span>

#include "platform/device/java_bridge.h"

namespace Nimbra::Core::Runtime::Utils {

class VibrationUtils {
public:
    static void Vibrate();
    static void Vibrate(std::int64_t milliseconds);
    // Alternating off and on durations in milliseconds; `repeat` is the index to loop from (-1: once).
    static void Vibrate(std::span<const std::int64_t> pattern, std::int32_t repeat);
    static void Cancel();
    // True on Android (after making sure the set-up ran); false elsewhere.
    static bool HasVibrator();
    static bool isAndroid();

    // Runs the set-up again against the current bridge (after the app or a test installed another one).
    static void SetUp();

private:
    static bool Ready();

    static inline Platform::JavaObject playerClass = 0;
    static inline Platform::JavaObject currentActivity = 0;
    static inline Platform::JavaObject vibrator = 0;
    static inline const Platform::JavaBridge* setUpWith = nullptr;
};

}  // namespace Nimbra::Core::Runtime::Utils
