#pragma once
// The physical size of the screen the engine reports, and a phone-or-tablet decision from it.

#include "core/utils/device_type.h"

namespace Nimbra::Core::Runtime::Utils {

class DeviceUtils {
public:
    // From the screen's pixel size and dots per inch; 0 when the platform reports no density.
    static float DeviceDiagonalSizeInInches();
    // Tablet when the sides are closer than 1.6 : 1 and the diagonal exceeds 6.5 inches.
    static DeviceType GetDeviceType();
};

}  // namespace Nimbra::Core::Runtime::Utils
