#pragma once
// Vector, quaternion and colour types of the engine layer. Conventions: +Y is up, +Z is forward, +X is right;
// Euler angles are in degrees and compose as Z first, then X, then Y (roll, pitch, yaw).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const Color&) const = default;
};

namespace Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

Quaternion Euler(const Vector3& degrees);
Vector3 EulerAngles(const Quaternion& rotation);  // degrees, each in [0, 360)
// Rotation whose +Z points along `forward` and whose +Y leans towards `up`; identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// The facing along `direction` turned about `normal` only (the direction projected onto the plane normal to
// it, `normal` as up): how units turn to what they face. False, `out` untouched, when the direction lies
// along the normal.
bool LookRotationOnPlane(const Vector3& direction, const Vector3& normal, Quaternion& out);
Quaternion AngleAxis(float degrees, const Vector3& axis);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees between two orientations
bool Approximately(float a, float b, float epsilon = 1e-5f);

}  // namespace Math
}  // namespace Platform
