#pragma once
// What a ray cast met. The pointers are valid until the end of the frame; keep a Ref to keep one longer.

#include "platform/math/math.h"

namespace Platform {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct RaycastHit {
    Vector3 point{0.0f};    // world
    Vector3 normal{0.0f};   // world, unit length, facing the ray
    float distance = 0.0f;  // world units from the ray's origin
    Collider* collider = nullptr;

    SceneObject* GetSceneObject() const;
    Transform* GetTransform() const;
    Rigidbody* GetRigidbody() const;  // the collider's attached body, or null
};

}  // namespace Platform
