#pragma once
// The vertex layouts of the streams the GL back end draws besides meshes, and how blending combines them.

#include <cstdint>

#include "platform/math/math.h"

namespace Platform {

enum class BlendMode : std::uint8_t { Alpha, Additive };

// A vertex of screen-space triangles: pixels from the top-left corner, y down; colour RGBA8 with red in the
// low byte (the layout Dear ImGui uses too).
struct ScreenVertex {
    Vector2 position{0.0f};
    Vector2 uv{0.0f};
    std::uint32_t color = 0xffffffffu;
};

// A vertex of world-space triangles (lightning strips): colour as in ScreenVertex.
struct WorldVertex {
    Vector3 position{0.0f};
    Vector2 uv{0.0f};
    std::uint32_t color = 0xffffffffu;
};

// One camera-facing particle quad.
struct ParticleQuad {
    Vector3 position{0.0f};
    float size = 1.0f;  // world units, full width
    Color color;
    float rotation = 0.0f;  // radians, about the view axis
};

std::uint32_t PackColor(const Color& color);  // to RGBA8, red in the low byte

}  // namespace Platform
