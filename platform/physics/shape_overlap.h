#pragma once
// Exact overlap tests between the collider primitives (box, sphere, capsule), in our own maths. Trigger
// entries and sensor queries run these on the candidate pairs the broadphase finds, instead of Bullet's
// contact generation, which costs several times more and gives nothing a trigger needs.

#include <algorithm>
#include <cstdint>

#include "platform/math/math.h"

namespace Platform {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

// A primitive placed in the world, scale already applied. Touching counts as overlapping.
struct ShapePose {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center{0.0f};                         // world
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world
    Vector3 halfExtents{0.5f};                    // box: world units
    float radius = 0.5f;                          // sphere, capsule: world units
    float halfSegment = 0.0f;                     // capsule: from its centre to the centre of a cap
    int axis = 1;                                 // capsule: local axis of its segment (0 x, 1 y, 2 z)

    static ShapePose Sphere(const Vector3& center, float radius);
    static ShapePose Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents);
    static ShapePose Capsule(const Vector3& center, const Quaternion& rotation, float radius,
                             float halfSegment, int axis = 1);

    // Makes this the sphere Sphere(at, r) returns, field by field: filling a caller's pose this way avoids
    // copying a returned one, whose wide reads of fresh narrow stores stall.
    void SetSphere(const Vector3& at, float r) {
        kind = ShapeKind::Sphere;
        center = at;
        rotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        halfExtents = Vector3(0.5f);
        radius = r;
        halfSegment = 0.0f;
        axis = 1;
    }

    bool operator==(const ShapePose&) const = default;

    // World-aligned bounds.
    void Bounds(Vector3& min, Vector3& max) const;
    // Capsule: the two cap centres (a sphere gives its centre twice).
    void Segment(Vector3& a, Vector3& b) const;
};

bool ShapesOverlap(const ShapePose& a, const ShapePose& b);

// Squared distance from `point` to the shape's core: the centre of a sphere, the segment of a capsule, the
// solid of a box (0 inside). A sphere of radius r around `point` overlaps the shape exactly when this is at
// most (r + CoreRadius(shape))^2, with the same arithmetic as ShapesOverlap.
float SqDistanceToCore(const Vector3& point, const ShapePose& shape);
inline float CoreRadius(const ShapePose& shape) {
    return shape.kind == ShapeKind::Box ? 0.0f : shape.radius;
}
// The same for a core segment already known (a = b for a sphere), given as its start, its axis (the end
// minus the start) and AxisInverse(axis): queries that keep the last two per collider skip working them out.
// Inline: sensor queries run it on every unit near them.
inline float AxisInverse(const Vector3& axis) {
    const float squared = glm::dot(axis, axis);
    return squared > 0.0f ? 1.0f / squared : 0.0f;
}
inline float SqDistancePointAxis(const Vector3& point, const Vector3& a, const Vector3& axis, float inverse) {
    const Vector3 fromA = point - a;
    const float t = std::clamp(glm::dot(fromA, axis) * inverse, 0.0f, 1.0f);
    const Vector3 d = axis * t - fromA;
    return glm::dot(d, d);
}
inline float SqDistancePointSegment(const Vector3& point, const Vector3& a, const Vector3& b) {
    const Vector3 axis = b - a;
    return SqDistancePointAxis(point, a, axis, AxisInverse(axis));
}

}  // namespace Platform
