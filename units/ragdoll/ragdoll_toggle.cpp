#include "units/ragdoll/ragdoll_toggle.h"

#include "game/vocabulary/game_tags.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"

namespace Trailblade {
namespace {

bool IsUnitBody(const Platform::SceneObject* o) {
    return o->CompareTag(GameTags::Player) || o->CompareTag(GameTags::Enemy);
}

}  // namespace

void RagdollToggle::Awake() {
    std::vector<Platform::Rigidbody*> found;
    GetComponentsInChildren(found, true);
    limbs.clear();
    for (Platform::Rigidbody* body : found)
        if (!IsUnitBody(body->GetSceneObject())) limbs.emplace_back(body);
}

void RagdollToggle::RagdollActive(bool active) {
    isRagdoll = active;
    std::vector<Platform::Animator*> animators;
    GetComponentsInChildren(animators, true);
    for (Platform::Animator* a : animators) a->SetEnabled(!active);
    std::vector<Platform::Collider*> colliders;
    GetComponentsInChildren(colliders, true);
    for (Platform::Collider* c : colliders)
        if (IsUnitBody(c->GetSceneObject())) c->SetEnabled(!active);
    for (const auto& limb : limbs)
        if (limb) {
            limb->SetKinematic(!active);
            limb->SetDetectCollisions(active);
        }
}

void RagdollToggle::AddForce(const Platform::Vector3& vtForce) {
    RagdollActive(true);
    if (IsActiveAndEnabled()) StartRoutine(IePush(vtForce));
}

Platform::Routine RagdollToggle::IePush(Platform::Vector3 force) {
    co_await Platform::WaitForEndOfFrame{};
    for (const auto& limb : limbs)
        if (limb) limb->AddImpulse(force);
}

void RagdollToggle::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("limbs", limbs);
}

}  // namespace Trailblade
