/*
 * Fills the metrics from two separate SDL queries, so when one fails only its own values stay 0.
 */
#include "platform/device/display_metrics.h"

#include <SDL.h>

namespace Platform {

DisplayMetrics DisplayMetrics::Query(int displayIndex) {
    DisplayMetrics metrics;
    // SDL's display queries need the video subsystem, so without it the default zeros are
    // returned.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return metrics;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(displayIndex, &mode) == 0) {
        metrics.widthPixels = mode.w;
        metrics.heightPixels = mode.h;
    }
    float ddpi = 0.0f;
    float hdpi = 0.0f;
    float vdpi = 0.0f;
    if (SDL_GetDisplayDPI(displayIndex, &ddpi, &hdpi, &vdpi) == 0) {
        metrics.diagonalDpi = ddpi;
        metrics.xDpi = hdpi;
        metrics.yDpi = vdpi;
    }
    return metrics;
}

}  // namespace Platform
