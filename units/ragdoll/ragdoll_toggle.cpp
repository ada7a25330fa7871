/*
 * Swaps a unit between animation and physics by flipping its listed limb shapes and bodies, its
 * animator and its own collider together. Every switch runs through RagdollActive, which also
 * records the state that Start checks; AddForce adds a delayed push on top of it. The lists must
 * be filled before the switch can reach any limb, either from stored fields or by GetRigid.
 */
#include "units/ragdoll/ragdoll_toggle.h"

#include "game/vocabulary/animator_paramater.h"
#include "game/vocabulary/game_tags.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace Trailblade {
namespace {

// A unit's main shape: the switch leaves it to the unit.
bool IsUnitBody(const Platform::Component* c) {
    const Platform::SceneObject* o = c->GetSceneObject();
    return o->CompareTag(GameTags::Player) || o->CompareTag(GameTags::Enemy);
}

}  // namespace

void RagdollToggle::Start() {
    collider = GetComponent<Platform::Collider>();
    // A unit that died before its first frame stays down.
    if (!isRagdoll) RagdollActive(false);
}

void RagdollToggle::RagdollActive(bool active, Platform::Vector2 /*vtForce*/) {
    isRagdoll = active;
    for (const auto& c : colliders)
        if (c && !IsUnitBody(c.Get())) c->SetEnabled(active);
    // A limb's two settings move in opposition: active true gives collisions on and kinematic off.
    for (const auto& body : rigidbodys)
        if (body && !IsUnitBody(body.Get())) {
            body->SetDetectCollisions(active);
            body->SetKinematic(!active);
        }
    if (Animator) Animator->SetEnabled(!active);
    // Before the first frame the own collider is not looked up yet; a death that early still turns it off.
    if (!collider) collider = GetComponent<Platform::Collider>();
    // This comes after the list loop so that it has the last word: an untagged own collider that
    // is also listed would be turned on above and off again here.
    if (collider) collider->SetEnabled(!active);
}

void RagdollToggle::AddForce(const Platform::Vector3& vtForce) {
    RagdollActive(true);
    // An inactive or disabled component still switches to the ragdoll but starts no push.
    if (IsActiveAndEnabled()) StartRoutine(IePush(vtForce));
}

void RagdollToggle::AddForce(float /*force*/) {
    RagdollActive(true);
}

void RagdollToggle::SetNormal() {
    RagdollActive(false);
    if (Animator) Animator->SetTrigger(AnimatorParamater::Idle);
}

void RagdollToggle::SetActiveAnimator(bool isActive) {
    if (Animator) Animator->SetEnabled(isActive);
}

// The force is taken by value because the coroutine outlives the caller's argument while it waits.
Platform::Routine RagdollToggle::IePush(Platform::Vector3 force) {
    co_await Platform::WaitForEndOfFrame{};
    for (const auto& body : rigidbodys)
        if (body) body->AddImpulse(force);
}

void RagdollToggle::GetRigid() {
    std::vector<Platform::Collider*> foundColliders;
    std::vector<Platform::Rigidbody*> foundBodies;
    std::vector<Platform::ConeTwistJoint*> foundJoints;
    GetComponentsInChildren(foundColliders, true);
    GetComponentsInChildren(foundBodies, true);
    GetComponentsInChildren(foundJoints, true);
    // Assigning replaces the old contents, so a repeated call lists nothing twice.
    colliders.assign(foundColliders.begin(), foundColliders.end());
    rigidbodys.assign(foundBodies.begin(), foundBodies.end());
    CharacterJoints.assign(foundJoints.begin(), foundJoints.end());
}

void RagdollToggle::DestroyRigid() {
    for (const auto& c : colliders)
        if (c) Platform::DestroyImmediate(c.Get());
    // Joints go before the bodies they tie together.
    for (const auto& joint : CharacterJoints)
        if (joint) Platform::DestroyImmediate(joint.Get());
    for (const auto& body : rigidbodys)
        if (body) Platform::DestroyImmediate(body.Get());
    colliders.clear();
    rigidbodys.clear();
    CharacterJoints.clear();
}

void RagdollToggle::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("Animator", Animator);
    v.Field("colliders", colliders);
    v.Field("rigidbodys", rigidbodys);
    v.Field("CharacterJoints", CharacterJoints);
}

}  // namespace Trailblade
