/*
 * Works out the screen's diagonal in inches and combines it with the aspect ratio to tell tablets
 * from phones.
 */
#include "core/utils/device_utils.h"

#include <algorithm>
#include <cmath>

#include "platform/device/screen.h"

namespace Nimbra::Core::Runtime::Utils {

float DeviceUtils::DeviceDiagonalSizeInInches() {
    const float dpi = Platform::Screen::Dpi();
    if (dpi <= 0.0f) return 0.0f;
    const float width = static_cast<float>(Platform::Screen::Width()) / dpi;
    const float height = static_cast<float>(Platform::Screen::Height()) / dpi;
    return std::sqrt(width * width + height * height);
}

DeviceType DeviceUtils::GetDeviceType() {
    const float w = static_cast<float>(Platform::Screen::Width());
    const float h = static_cast<float>(Platform::Screen::Height());
    const float shorter = std::min(w, h);
    if (shorter <= 0.0f) return DeviceType::Phone;
    // Longer over shorter makes orientation irrelevant: 1536 x 2048 and 2048 x 1536 both give
    // 1.33.
    const float aspect = std::max(w, h) / shorter;
    // Both limits are strict, so 1200 x 1920, at 1.6, is a phone. An unknown density gives 0
    // inches, also a phone.
    return aspect < 1.6f && DeviceDiagonalSizeInInches() > 6.5f ? DeviceType::Tablet : DeviceType::Phone;
}

}  // namespace Nimbra::Core::Runtime::Utils
