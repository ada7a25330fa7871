#pragma once
// Textures as the UI names them for the renderer. Texture 0 is the glyph atlas (one channel, sampled as
// colour = vertex colour x (1, 1, 1, texel)); it also holds a white block that untextured graphics use, so
// text and flat graphics share batches. Other ids are texture names interned by the UiSystem.
// Texture coordinates: (0, 0) is the first texel row's first texel, the top-left of the image as stored.

#include <cstdint>

#include "platform/math/math.h"

namespace Platform {

using UiTextureId = std::uint32_t;
inline constexpr UiTextureId kUiAtlasTexture = 0;

// A texture and the part of it to map: uvMin is the top-left corner, uvMax the bottom-right.
struct UiTextureRef {
    UiTextureId id = kUiAtlasTexture;
    Vector2 uvMin{0.0f};
    Vector2 uvMax{0.0f};

    // The atlas's white block: a flat colour.
    static UiTextureRef White();
    bool operator==(const UiTextureRef&) const = default;
};

}  // namespace Platform
