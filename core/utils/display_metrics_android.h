#pragma once
// The display metrics Android reports (android.util.DisplayMetrics), read once through the Java bridge on
// first use. Off Android every value is 0. Main thread only.

#include <cstdint>

#include "platform/device/java_bridge.h"

namespace Nimbra::Core::Runtime::Utils {

class DisplayMetricsAndroid {
public:
    static float Density();
    static void SetDensity(float value);
    static std::int32_t DensityDPI();
    static void SetDensityDPI(std::int32_t value);
    static std::int32_t HeightPixels();
    static void SetHeightPixels(std::int32_t value);
    static std::int32_t WidthPixels();
    static void SetWidthPixels(std::int32_t value);
    static float ScaledDensity();
    static void SetScaledDensity(float value);
    static float XDPI();
    static void SetXDPI(float value);
    static float YDPI();
    static void SetYDPI(float value);

    // Diagonal over density above 6.6 inches. Off Android the metrics are 0: false.
    static bool IsTablet();

    // Reads the metrics again from the current bridge (after the app or a test installed another one).
    static void SetUp();

private:
    static void Ready();

    static inline float density = 0.0f;
    static inline std::int32_t densityDpi = 0;
    static inline std::int32_t heightPixels = 0;
    static inline std::int32_t widthPixels = 0;
    static inline float scaledDensity = 0.0f;
    static inline float xdpi = 0.0f;
    static inline float ydpi = 0.0f;
    static inline const Platform::JavaBridge* setUpWith = nullptr;
};

}  // namespace Nimbra::Core::Runtime::Utils
