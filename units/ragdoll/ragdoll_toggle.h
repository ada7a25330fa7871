#pragma once
// A unit's ragdoll: AddForce switches the unit from its animation to loose limb bodies and pushes every limb
// at the end of the frame. The unit's own body and shape (tagged "Player" or "Enemy") are never touched; the
// limbs are the other rigid bodies below the unit.

#include <vector>

#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class RagdollToggle : public Platform::Behaviour {
public:
    void Awake() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // Ragdoll on: animator and main collision shape off, limbs dynamic; each limb gets `vtForce` as an
    // impulse at the end of the frame.
    void AddForce(const Platform::Vector3& vtForce);
    void RagdollActive(bool active);
    bool IsRagdoll() const { return isRagdoll; }

    std::vector<Platform::Ref<Platform::Rigidbody>> limbs;  // found when it wakes

private:
    Platform::Routine IePush(Platform::Vector3 force);
    bool isRagdoll = false;
};

}  // namespace Trailblade
