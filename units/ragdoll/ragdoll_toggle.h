#pragma once
// A unit's ragdoll: switches the unit between its animation and loose limb bodies. While the unit lives the
// limbs are kinematic with their colliders off and the animator moves them; AddForce hands them to physics
// and pushes every limb once at the end of the frame, so the unit collapses.
//
// The three arrays are template data (GetRigid fills them while authoring). They may list the unit's own
// collider and body: elements tagged "Player" or "Enemy" (the units' main shapes) are left alone by the
// switch, and the unit's own collider follows the switch on its own. Empty slots are skipped.

#include <vector>

#include "platform/anim/animator.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class RagdollToggle : public Platform::Behaviour {
public:
    void Start() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // On: limb colliders on, limb bodies dynamic, animator and own collider off. Off: the reverse. `vtForce`
    // is not used.
    void RagdollActive(bool active, Platform::Vector2 vtForce = Platform::Vector2(0.0f));
    // Ragdoll on, then each listed body gets `vtForce` as one impulse once the frame ends (kinematic ones
    // stay put). The push belongs to this component: stopping the unit's routines does not cancel it.
    void AddForce(const Platform::Vector3& vtForce);
    void AddForce(float force);  // ragdoll on, no push; `force` is not used
    void SetNormal();            // back to the animation, trigger "Idle"
    void SetActiveAnimator(bool isActive);
    bool IsRagdoll() const { return isRagdoll; }

    // Authoring: list every collider, body and joint of this object and below (the own ones included);
    // destroy everything listed at once and empty the lists.
    void GetRigid();
    void DestroyRigid();

    Platform::Ref<Platform::Animator> Animator;
    Platform::Ref<Platform::Collider> collider;  // the collider of this object, found when it starts
    std::vector<Platform::Ref<Platform::Collider>> colliders;
    std::vector<Platform::Ref<Platform::Rigidbody>> rigidbodys;
    std::vector<Platform::Ref<Platform::ConeTwistJoint>> CharacterJoints;

private:
    Platform::Routine IePush(Platform::Vector3 force);
    bool isRagdoll = false;
};

}  // namespace Trailblade
