/*
 * Turns a screen point into a world ray by undoing the camera's projection, and answers a hit's
 * object, transform and body through its collider, giving null when there is no collider.
 */
#include "platform/physics/ray.h"

#include "platform/physics/collider.h"
#include "platform/physics/raycast_hit.h"
#include "platform/scene/scene_object.h"

namespace Platform {

Ray::Ray(const Vector3& from, const Vector3& towards) : origin(from) {
    const float length = glm::length(towards);
    // A zero-length input falls back to +z, so no division by zero occurs.
    direction = length > 0.0f ? towards / length : Vector3(0.0f, 0.0f, 1.0f);
}

Ray ScreenPointToRay(const Vector2& screenPoint, const Matrix4& view, const Matrix4& projection,
                     const Vector2& viewportSize) {
    // At least 1 pixel per axis keeps the division finite. Then x = 600 in an 800 pixel viewport
    // maps to 600 / 800 * 2 - 1 = 0.5.
    const Vector2 size = glm::max(viewportSize, Vector2(1.0f));
    const Vector2 ndc = screenPoint / size * 2.0f - Vector2(1.0f);
    const Matrix4 inverse = glm::inverse(projection * view);
    Vector4 nearPoint = inverse * Vector4(ndc, -1.0f, 1.0f);
    Vector4 farPoint = inverse * Vector4(ndc, 1.0f, 1.0f);
    // Unprojected points are homogeneous until divided by w.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray(Vector3(nearPoint), Vector3(farPoint) - Vector3(nearPoint));
}

SceneObject* RaycastHit::GetSceneObject() const {
    return collider != nullptr ? collider->GetSceneObject() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
    return collider != nullptr ? collider->GetTransform() : nullptr;
}

Rigidbody* RaycastHit::GetRigidbody() const {
    return collider != nullptr ? collider->AttachedRigidbody() : nullptr;
}

}  // namespace Platform
