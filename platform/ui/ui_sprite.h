#pragma once
// A sprite: a part of a texture with its size, pivot and nine-slice borders. Shared, read-only.
//
// File form, `assets/sprites/<name>.json` (see UiSpriteLibrary):
//   {"texture": "sprites/hand.png",   // image path under assets/, as materials name textures
//    "textureSize": [512, 256],       // pixels of the whole image
//    "rect": [0, 0, 128, 128],        // optional, pixels from the image's top-left: x, y, width, height
//    "pivot": [64, 0],                // optional, pixels from the sprite's lower-left; default its centre
//    "border": [0, 0, 0, 0]}          // optional, pixels: left, bottom, right, top

#include <string>

#include "platform/math/math.h"

namespace Platform {

struct UiSprite {
    std::string texture;   // the texture's name, as the renderer loads it
    Vector2 uvMin{0.0f};   // top-left corner in the texture, 0..1
    Vector2 uvMax{1.0f};   // bottom-right corner in the texture, 0..1
    Vector2 size{0.0f};    // pixels
    Vector2 pivot{0.0f};   // pixels from the sprite's lower-left corner
    Vector4 border{0.0f};  // pixels kept unscaled by sliced images: left, bottom, right, top
};

}  // namespace Platform
