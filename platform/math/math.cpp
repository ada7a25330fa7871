/*
 * Converts between degrees, quaternions and facing directions. Euler and EulerAngles must agree on
 * the order yaw * pitch * roll, or angles no longer survive the round trip. LookRotationOnPlane
 * flattens its direction and leaves building the basis to LookRotation.
 */
#include "platform/math/math.h"

#include <algorithm>
#include <cmath>

namespace Platform::Math {
namespace {

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (d < 0.0f) d += 360.0f;
    // Adding 360 to a tiny negative such as -0.00001 rounds to 360 itself, outside the half-open
    // range, so values this close to a full turn become 0.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quaternion Euler(const Vector3& degrees) {
    const Quaternion yaw = glm::angleAxis(degrees.y * Deg2Rad, Vector3(0, 1, 0));
    const Quaternion pitch = glm::angleAxis(degrees.x * Deg2Rad, Vector3(1, 0, 0));
    const Quaternion roll = glm::angleAxis(degrees.z * Deg2Rad, Vector3(0, 0, 1));
    return yaw * pitch * roll;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of R = Ry * Rx * Rz: R[2][1] (row 1, column 2) is -sin(pitch).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the element slightly past 1, where asin gives NaN.
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    if (std::abs(sinPitch) < 0.9999f) {
        // Both arguments carry the same factor cos(pitch), which atan2 cancels; it vanishes near
        // 90 degrees, hence the other branch.
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(pitch * Rad2Deg), Wrap360(yaw * Rad2Deg), Wrap360(roll * Rad2Deg)};
}

bool LookRotationOnPlane(const Vector3& direction, const Vector3& normal, Quaternion& out) {
    // Takes out the part along the normal, which is exact only for a normal of unit length.
    const Vector3 flat = direction - normal * glm::dot(direction, normal);
    if (glm::dot(flat, flat) < 1e-8f) return false;
    out = LookRotation(flat, normal);
    return true;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quaternion(1, 0, 0, 0);
    const Vector3 z = glm::normalize(forward);
    Vector3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Forward parallel to up: pick any perpendicular right vector.
        x = glm::cross(std::abs(z.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), z);
    }
    x = glm::normalize(x);
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same orientation, so the sign of the dot product is dropped.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

bool Approximately(float a, float b, float epsilon) {
    return std::abs(a - b) <= epsilon;
}

}  // namespace Platform::Math
