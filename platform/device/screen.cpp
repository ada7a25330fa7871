/*
 * Keeps the drawable at one pixel or more each way, so Aspect() divides by a positive height.
 */
#include "platform/device/screen.h"

namespace Platform {

void Screen::SetSize(int widthPixels, int heightPixels) {
    width = widthPixels > 0 ? widthPixels : 1;
    height = heightPixels > 0 ? heightPixels : 1;
}

void Screen::Reset() {
    width = DefaultWidth;
    height = DefaultHeight;
    dpi = 0.0f;
}

}  // namespace Platform
