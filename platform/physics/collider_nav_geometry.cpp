#include "platform/physics/collider_nav_geometry.h"

#include <algorithm>
#include <vector>

#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/scene_object.h"

namespace Platform {
namespace {

// Local size of the box around a collider's shape (before the object's scale).
Vector3 LocalBounds(const Collider& collider) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) return box->Size();
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
        return Vector3(2.0f * sphere->Radius());
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        Vector3 size(2.0f * capsule->Radius());
        const int axis = std::clamp(capsule->Direction(), 0, 2);
        size[axis] = std::max(capsule->Height(), 2.0f * capsule->Radius());
        return size;
    }
    return Vector3(0.0f);
}

}  // namespace

void GatherStaticColliders(const SceneObject& root, NavMeshBuilder& builder) {
    std::vector<Collider*> colliders;
    root.GetComponentsInChildren(colliders);  // active objects only
    for (const Collider* collider : colliders) {
        if (!collider->Enabled() || collider->IsTrigger() || collider->AttachedRigidbody() != nullptr)
            continue;
        const SceneObject* object = collider->GetSceneObject();
        if (object->GetComponentInParent<NavObstacle>() != nullptr) continue;
        const Vector3 size = LocalBounds(*collider);
        if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) continue;
        // Floors and platforms are walkable; the tops of walls, pillars and crates (taller than they are
        // wide) would only make islands that destinations could snap to.
        const Vector3 world = glm::abs(object->GetTransform()->LossyScale()) * size;
        const bool walkable = world.y < std::min(world.x, world.z);
        builder.AddBox(object->GetTransform()->LocalToWorldMatrix(), collider->Center(), size, walkable);
    }
}

}  // namespace Platform
