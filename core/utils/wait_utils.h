/*
 * Collects constant wait values for routines to co_await, so common pauses need no new object at
 * the call site. In the names, p stands for the decimal point: Wait0p05Sec is 0.05 seconds and
 * Wait1p5Sec is 1.5. Wait0p66Sec (0.667) and Wait1p3Sec (1.333) hold more than their names say, so
 * take the number from the initializer when a pause must line up with something else. The endings
 * Sec and Secs mean the same.
 */
#pragma once
// Shared waits for routines: `co_await WaitUtils::Wait1Sec;`. Wait values are plain values, so one of them
// serves any number of routines at the same time. Seconds are scaled frame time; WaitForFrame waits for the
// end of the current frame.

#include "platform/routine/routine.h"

namespace Nimbra::Core::Runtime::Utils {

class WaitUtils {
public:
    static inline const Platform::WaitForEndOfFrame WaitForFrame{};
    // Zero seconds is still a WaitForSeconds, a different type from WaitForFrame above, so do not
    // swap the two where the end of the frame matters.
    static inline const Platform::WaitForSeconds Wait0Sec{0.0f};
    // Frame time advances in whole frames, about 0.0167 seconds each at 60 frames per second, so
    // at that rate and normal time scale the waits from 0.001 to 0.015 are all shorter than one
    // frame.
    static inline const Platform::WaitForSeconds Wait0p001Sec{0.001f};
    static inline const Platform::WaitForSeconds Wait0p005Sec{0.005f};
    static inline const Platform::WaitForSeconds Wait0p01Sec{0.01f};
    static inline const Platform::WaitForSeconds Wait0p02Sec{0.02f};
    // Out of numeric order: 0.015 comes after 0.02.
    static inline const Platform::WaitForSeconds Wait0p015Sec{0.015f};
    static inline const Platform::WaitForSeconds Wait0p03Sec{0.03f};
    static inline const Platform::WaitForSeconds Wait0p05Sec{0.05f};
    static inline const Platform::WaitForSeconds Wait0p1Sec{0.1f};
    static inline const Platform::WaitForSeconds Wait0p12Sec{0.12f};
    static inline const Platform::WaitForSeconds Wait0p15Sec{0.15f};
    static inline const Platform::WaitForSeconds Wait0p2Sec{0.2f};
    static inline const Platform::WaitForSeconds Wait0p25Secs{0.25f};
    static inline const Platform::WaitForSeconds Wait0p3Sec{0.3f};
    static inline const Platform::WaitForSeconds Wait0p35Sec{0.35f};
    static inline const Platform::WaitForSeconds Wait0p4Sec{0.4f};
    static inline const Platform::WaitForSeconds Wait0p5Sec{0.5f};
    static inline const Platform::WaitForSeconds Wait0p55Sec{0.55f};
    static inline const Platform::WaitForSeconds Wait0p6Sec{0.6f};
    static inline const Platform::WaitForSeconds Wait0p66Sec{0.667f};  // two thirds, not 0.66
    static inline const Platform::WaitForSeconds Wait0p7Sec{0.7f};
    static inline const Platform::WaitForSeconds Wait0p8Sec{0.8f};
    static inline const Platform::WaitForSeconds Wait0p9Sec{0.9f};
    static inline const Platform::WaitForSeconds Wait1Sec{1.0f};
    static inline const Platform::WaitForSeconds Wait1p1Sec{1.1f};
    static inline const Platform::WaitForSeconds Wait1p2Sec{1.2f};
    static inline const Platform::WaitForSeconds Wait1p3Sec{1.333f};  // four thirds, not 1.3
    static inline const Platform::WaitForSeconds Wait1p4Sec{1.4f};
    static inline const Platform::WaitForSeconds Wait1p5Sec{1.5f};
    // Longer than Wait1p5Sec by 0.033 seconds, about two frames at 60 frames per second.
    static inline const Platform::WaitForSeconds Wait1p533Sec{1.533f};
    static inline const Platform::WaitForSeconds Wait1p6Sec{1.6f};
    static inline const Platform::WaitForSeconds Wait1p7Sec{1.7f};
    static inline const Platform::WaitForSeconds Wait1p8Sec{1.8f};
    static inline const Platform::WaitForSeconds Wait1p9Sec{1.9f};
    static inline const Platform::WaitForSeconds Wait2Secs{2.0f};
    static inline const Platform::WaitForSeconds Wait3Secs{3.0f};
    static inline const Platform::WaitForSeconds Wait3p5Secs{3.5f};
    static inline const Platform::WaitForSeconds Wait4Secs{4.0f};
    static inline const Platform::WaitForSeconds Wait4p1Sec{4.1f};
    static inline const Platform::WaitForSeconds Wait4p65Secs{4.65f};
    static inline const Platform::WaitForSeconds Wait5Secs{5.0f};
    static inline const Platform::WaitForSeconds Wait8Secs{8.0f};
    // The one WaitForSeconds whose name does not give its length; ten in a row add up to 0.8
    // seconds.
    static inline const Platform::WaitForSeconds Text{0.08f};
};

}  // namespace Nimbra::Core::Runtime::Utils
