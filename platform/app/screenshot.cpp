/*
 * Checks a pixel buffer against its stated size, then has stb encode it as a PNG, logging either
 * outcome.
 */
#include "platform/app/screenshot.h"

#include <stb/stb_image_write.h>

#include "platform/log/log.h"

namespace Platform {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The sides are widened before multiplying, so a large picture does not overflow int; a buffer
    // longer than needed passes.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("Screenshot: no picture to write to " + path);
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    Log::Info("Screenshot: " + path + " (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    return true;
}

}  // namespace Platform
