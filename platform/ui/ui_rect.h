#pragma once
// An axis-aligned rectangle of the UI: x, y of its lower-left corner, width and height (canvas units or
// pixels, as the owner says).

#include "platform/math/math.h"

namespace Platform {

struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static UiRect FromMinMax(const Vector2& min, const Vector2& max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Lower and left edges inside, upper and right edges outside: tiled rectangles never both hold a point.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const UiRect&) const = default;
};

}  // namespace Platform
