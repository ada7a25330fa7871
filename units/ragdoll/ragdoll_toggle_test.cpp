#include "units/ragdoll/ragdoll_toggle.h"

#include <gtest/gtest.h>

#include "core/components/core_components.h"
#include "platform/anim/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace Trailblade {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// The unit's own body (tagged "Enemy") stays out of it; its limbs fall loose and are pushed once the frame
// ends.
TEST(RagdollToggle, AddForceHandsTheUnitToItsLimbs) {
    Nimbra::Core::Runtime::RegisterCoreComponents();
    Platform::Engine engine;
    Platform::SceneObject* unit = engine.CreateObject("Soldier");
    unit->SetTag("Enemy");
    unit->AddComponent<Platform::Rigidbody>()->SetKinematic(true);
    auto* body = unit->AddComponent<Platform::BoxCollider>();
    auto* animator = unit->AddComponent<Platform::Animator>();
    Platform::SceneObject* arm = engine.CreateObject("arm", unit->GetTransform());
    arm->GetTransform()->SetLocalPosition({0.5f, 1.0f, 0.0f});
    auto* limb = arm->AddComponent<Platform::Rigidbody>();
    limb->SetKinematic(true);
    limb->SetUseGravity(false);
    arm->AddComponent<Platform::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    auto* ragdoll = unit->AddComponent<RagdollToggle>();
    engine.Frame(kStep);
    ASSERT_EQ(ragdoll->limbs.size(), 1u);  // the unit's own body is no limb

    ragdoll->AddForce({0.0f, 3.5f, 0.0f});
    EXPECT_TRUE(ragdoll->IsRagdoll());
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FALSE(body->Enabled());
    EXPECT_FALSE(limb->IsKinematic());
    EXPECT_NEAR(limb->Velocity().y, 0.0f, 1e-4f);  // pushed at the end of the frame, not before
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_GT(limb->Velocity().y, 1.0f);
    EXPECT_GT(arm->GetTransform()->Position().y, 1.0f);
}

}  // namespace
}  // namespace Trailblade
