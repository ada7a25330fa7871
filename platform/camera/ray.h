#pragma once
// A half-line in world space: an origin and a unit direction. Made by cameras through screen points and taken
// by ray casts.

#include "platform/math/math.h"

namespace Platform {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length

    Ray() = default;
    Ray(const Vector3& from, const Vector3& towards) : origin(from), direction(glm::normalize(towards)) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }  // world units
};

}  // namespace Platform
