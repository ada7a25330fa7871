/*
 * Clamps each channel and rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128; opaque red
 * packs to 0xff0000ff.
 */
#include "platform/render/vertex_formats.h"

#include <algorithm>

namespace Platform {

std::uint32_t PackColor(const Color& c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

}  // namespace Platform
