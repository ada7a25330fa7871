/*
 * Ties a collider's life to the physics world: enabling hands it to the engine's PhysicsWorld,
 * disabling or destroying takes it out, and changed properties are passed on only while it is in
 * one. `world` and `body` are not assigned here, only read to tell whether the collider is in a
 * world.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"

namespace Platform {

Collider::~Collider() {
    // Engine teardown destroys objects without hooks; the world outlives them, so leave it tidy.
    if (world != nullptr) world->Internal().RemoveCollider(*this, true);
}

void Collider::OnEnable() {
    GetSceneObject()->GetEngine()->Service<PhysicsWorld>().Internal().AddCollider(*this);
}

void Collider::OnDisable() {
    if (world != nullptr) world->Internal().RemoveCollider(*this, false);
}

void Collider::SetTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& value) {
    if (center == value) return;
    center = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world != nullptr) world->Internal().ColliderChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // In a world the Rigidbody recorded on the body is the answer; the walk up the parents serves
    // a collider without a body. It starts at the collider's own object and passes over inactive
    // or disabled Rigidbodies.
    if (body != nullptr) return body->rigidbody;
    for (Transform* at = GetTransform(); at != nullptr; at = at->Parent()) {
        Rigidbody* rb = at->GetSceneObject()->GetComponent<Rigidbody>();
        if (rb != nullptr && rb->IsActiveAndEnabled()) return rb;
    }
    return nullptr;
}

bool Collider::WorldShape(ShapePose& out) const {
    // Without a body `out` keeps what the caller had in it.
    if (body == nullptr) return false;
    out = body->pose;
    return true;
}

void Collider::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("isTrigger", isTrigger);
    visitor.Field("center", center);
}

}  // namespace Platform
