/*
 * Provides ready-made constant vectors for offsets, scales and sign flips, plus a distance and an
 * interpolation. The constants are inline, so the translation units that include the header share
 * one object for each, and const, so a caller who needs a changed value copies one first. The
 * names do not follow one scheme, so check the components before choosing: the digits may be a
 * scale on x and y, an offset on y, or a value on z alone.
 */
#pragma once
// Shared offsets and scales, and two vector operations that take their operands by reference. The "P" scales
// (OneP5, ZeroP3, TwoP2, ...) scale x and y only: their z is 1.

#include "platform/math/math.h"

namespace Nimbra::Core::Runtime::Utils {

class Vector3Utils {
public:
    using Vector3 = Platform::Vector3;

    static inline const Vector3 Zero{0.0f, 0.0f, 0.0f};
    static inline const Vector3 One{1.0f, 1.0f, 1.0f};
    // One1, One2 and One3 are sign flips, not sizes: -1 on x, on y, and on both. Scaling (2, 3, 4)
    // by One3 gives (-2, -3, 4).
    static inline const Vector3 One1{-1.0f, 1.0f, 1.0f};
    static inline const Vector3 OneP1{1.1f, 1.1f, 1.0f};
    static inline const Vector3 One2{1.0f, -1.0f, 1.0f};
    static inline const Vector3 One3{-1.0f, -1.0f, 1.0f};
    static inline const Vector3 OneX{1.0f, 0.0f, 0.0f};
    static inline const Vector3 OneY{0.0f, 1.0f, 0.0f};
    static inline const Vector3 OneP5Y{0.0f, 1.5f, 0.0f};
    static inline const Vector3 ZeroYP5{0.0f, 0.5f, 0.0f};
    // Only y differs from 1 here, unlike OneP8, which puts 1.8 on both x and y.
    static inline const Vector3 OneYP8{1.0f, 1.8f, 1.0f};
    static inline const Vector3 ZeroYP2{0.0f, 0.2f, 0.0f};
    static inline const Vector3 ZeroYP3{0.0f, 0.3f, 0.0f};
    static inline const Vector3 ZeroYP4{0.0f, 0.4f, 0.0f};
    static inline const Vector3 OneP2{1.2f, 1.2f, 1.0f};
    static inline const Vector3 OneP25{1.25f, 1.25f, 1.0f};
    static inline const Vector3 OneP3{1.3f, 1.3f, 1.0f};
    static inline const Vector3 OneP5{1.5f, 1.5f, 1.0f};
    static inline const Vector3 OneP6{1.6f, 1.6f, 1.0f};
    static inline const Vector3 OneP8{1.8f, 1.8f, 1.0f};
    static inline const Vector3 ZeroP1{0.1f, 0.1f, 1.0f};
    static inline const Vector3 ZeroP2{0.2f, 0.2f, 1.0f};
    static inline const Vector3 ZeroP3{0.3f, 0.3f, 1.0f};
    static inline const Vector3 ZeroP35{0.35f, 0.35f, 1.0f};
    static inline const Vector3 ZeroP4{0.4f, 0.4f, 1.0f};
    static inline const Vector3 ZeroP5{0.5f, 0.5f, 1.0f};
    static inline const Vector3 ZeroP6{0.6f, 0.6f, 1.0f};
    static inline const Vector3 ZeroP7{0.7f, 0.7f, 1.0f};
    static inline const Vector3 ZeroP8{0.8f, 0.8f, 1.0f};
    static inline const Vector3 ZeroP9{0.9f, 0.9f, 1.0f};
    // Not a 0.3 scale like ZeroP3: x and y are 0 and 30 sits on z, so using it as a scale would
    // flatten an object.
    static inline const Vector3 ZeroP30{0.0f, 0.0f, 30.0f};
    static inline const Vector3 P360{0.0f, 0.0f, 360.0f};
    static inline const Vector3 Two{2.0f, 2.0f, 2.0f};
    static inline const Vector3 TwoP2{2.2f, 2.2f, 1.0f};
    static inline const Vector3 TwoP5{2.5f, 2.5f, 1.0f};
    static inline const Vector3 Three{3.0f, 3.0f, 3.0f};
    static inline const Vector3 Other{-0.15f, 0.0f, 0.0f};
    static inline const Vector3 Other2{-0.25f, 0.0f, 0.0f};

    // Straight-line distance.
    static float FastDistance(const Vector3& start, const Vector3& end);
    // result = start + (end - start) * percent, per component; percent is not clamped.
    static void FastLerp(const Vector3& start, const Vector3& end, float percent, Vector3& result);
};

}  // namespace Nimbra::Core::Runtime::Utils
