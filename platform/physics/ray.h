#pragma once
// A ray in world space, and the ray from a camera through a point of the screen.

#include "platform/math/math.h"

namespace Platform {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length

    Ray() = default;
    Ray(const Vector3& from, const Vector3& towards);  // normalises `towards`
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The ray from the camera through `screenPoint` (pixels, origin at the bottom-left corner, y up), starting on
// the near plane. `view` and `projection` are the camera's matrices (OpenGL clip conventions), `viewportSize`
// the viewport in pixels.
Ray ScreenPointToRay(const Vector2& screenPoint, const Matrix4& view, const Matrix4& projection,
                     const Vector2& viewportSize);

}  // namespace Platform
