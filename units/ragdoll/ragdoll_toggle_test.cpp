#include "units/ragdoll/ragdoll_toggle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/components/core_components.h"
#include "platform/anim/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace Trailblade {
namespace {

using Platform::BoxCollider;
using Platform::Rigidbody;
using Platform::SceneObject;

constexpr float kStep = 1.0f / 60.0f;

// Runs `action` in its Update of frame `atFrame` and records `probe()` in every LateUpdate (after physics).
class Script : public Platform::Behaviour {
public:
    void Update() override {
        if (++frame == atFrame && action) action();
    }
    void LateUpdate() override {
        if (probe) seen.push_back(probe());
    }
    int frame = 0;
    int atFrame = 1;
    std::function<void()> action;
    std::function<float()> probe;
    std::vector<float> seen;
};

// A unit tagged `tag` (kinematic body, main box, animator) with `limbCount` loose limbs of 2 kg, a metre
// apart and out of gravity, so a push shows as a clean velocity; the ragdoll lists them by GetRigid.
class RagdollFixture : public testing::Test {
protected:
    void SetUp() override { Nimbra::Core::Runtime::RegisterCoreComponents(); }

    RagdollToggle* MakeUnit(const std::string& tag, int limbCount) {
        unit = engine.CreateObject("Unit");
        unit->SetTag(tag);
        unit->AddComponent<Rigidbody>()->SetKinematic(true);
        mainShape = unit->AddComponent<BoxCollider>();
        animator = unit->AddComponent<Platform::Animator>();
        for (int i = 0; i < limbCount; ++i) {
            SceneObject* limb = engine.CreateObject("limb", unit->GetTransform());
            limb->GetTransform()->SetLocalPosition({static_cast<float>(i + 1), 2.0f, 0.0f});
            auto* body = limb->AddComponent<Rigidbody>();
            body->SetKinematic(true);
            body->SetUseGravity(false);
            body->SetMass(2.0f);
            limb->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
            limbs.push_back(body);
        }
        ragdoll = unit->AddComponent<RagdollToggle>();
        ragdoll->Animator = animator;
        ragdoll->GetRigid();
        return ragdoll;
    }
    static bool ShapeOn(const Rigidbody* limb) { return limb->GetComponent<BoxCollider>()->Enabled(); }

    Platform::Engine engine;
    SceneObject* unit = nullptr;
    BoxCollider* mainShape = nullptr;
    Platform::Animator* animator = nullptr;
    RagdollToggle* ragdoll = nullptr;
    std::vector<Rigidbody*> limbs;
};

// The lists hold the unit's own shape and body (GetRigid finds them), and a guard shape of the unit's
// side on a child: the switch never touches what carries a unit's tag, while the own collider follows the
// switch by its own step.
TEST_F(RagdollFixture, TheSwitchLeavesTheUnitsTaggedShapesAlone) {
    for (const std::string tag : {"Player", "Enemy"}) {
        SCOPED_TRACE(tag);
        limbs.clear();
        MakeUnit(tag, 2);
        SceneObject* guard = engine.CreateObject("guard", unit->GetTransform());
        guard->SetTag(tag);
        auto* guardShape = guard->AddComponent<BoxCollider>();
        ragdoll->colliders.emplace_back(guardShape);
        ragdoll->colliders.emplace_back(nullptr);  // an empty slot
        ragdoll->rigidbodys.emplace_back(nullptr);
        ASSERT_EQ(ragdoll->colliders.size(), 5u);  // own, two limbs, guard, empty
        ASSERT_EQ(ragdoll->rigidbodys.size(), 4u);

        engine.Frame(kStep);  // starts animated
        EXPECT_EQ(ragdoll->collider.Get(), mainShape);
        EXPECT_TRUE(mainShape->Enabled());
        EXPECT_TRUE(animator->Enabled());
        EXPECT_TRUE(guardShape->Enabled());
        for (Rigidbody* limb : limbs) {
            EXPECT_FALSE(ShapeOn(limb));
            EXPECT_TRUE(limb->IsKinematic());
            EXPECT_FALSE(limb->DetectCollisions());
        }

        ragdoll->RagdollActive(true, {});
        EXPECT_TRUE(ragdoll->IsRagdoll());
        EXPECT_FALSE(mainShape->Enabled());
        EXPECT_FALSE(animator->Enabled());
        EXPECT_TRUE(guardShape->Enabled());
        EXPECT_TRUE(unit->GetComponent<Rigidbody>()->IsKinematic());  // the unit's own body stays put
        for (Rigidbody* limb : limbs) {
            EXPECT_TRUE(ShapeOn(limb));
            EXPECT_FALSE(limb->IsKinematic());
            EXPECT_TRUE(limb->DetectCollisions());
        }

        ragdoll->SetNormal();
        EXPECT_FALSE(ragdoll->IsRagdoll());
        EXPECT_TRUE(mainShape->Enabled());
        EXPECT_TRUE(animator->Enabled());
        EXPECT_TRUE(guardShape->Enabled());
        for (Rigidbody* limb : limbs) EXPECT_TRUE(limb->IsKinematic());
        engine.DestroyImmediate(unit);
    }
}

// A death during a frame: the limbs turn dynamic at once and each gets one impulse when that frame ends
// (2.5 N s on 2 kg: 1.25 m/s), never before and never again. A listed body that stays kinematic (the
// unit's own) is not moved.
TEST_F(RagdollFixture, AddForcePushesEachLimbOnceWhenTheFrameEnds) {
    MakeUnit("Player", 3);
    auto* script = unit->AddComponent<Script>();
    script->atFrame = 2;
    script->action = [this] { ragdoll->AddForce(Platform::Vector3(0.0f, 2.5f, 0.0f)); };
    script->probe = [this] { return limbs[0]->Velocity().y; };
    engine.Frame(kStep);
    engine.Frame(kStep);
    ASSERT_TRUE(ragdoll->IsRagdoll());
    ASSERT_EQ(script->seen.size(), 2u);
    EXPECT_FLOAT_EQ(script->seen[1], 0.0f);  // after physics in the frame of death: not pushed yet
    for (Rigidbody* limb : limbs) {
        EXPECT_FALSE(limb->IsKinematic());
        EXPECT_NEAR(limb->Velocity().y, 1.25f, 1e-4f);
    }
    for (int i = 0; i < 30; ++i) engine.Frame(kStep);
    for (Rigidbody* limb : limbs) {
        EXPECT_NEAR(limb->Velocity().y, 1.25f, 1e-4f);
        EXPECT_NEAR(limb->Velocity().x, 0.0f, 1e-4f);
    }
    EXPECT_EQ(unit->GetComponent<Rigidbody>()->Velocity(), Platform::Vector3(0.0f));
    EXPECT_EQ(unit->GetTransform()->Position(), Platform::Vector3(0.0f));
}

// Empty lists: the switch still hands the unit over (animator and own collider off), the push finds
// nothing to push and the unit's unlisted child body stays kinematic.
TEST_F(RagdollFixture, EmptyListsStillSwitchAndPushNothing) {
    MakeUnit("Enemy", 1);
    ragdoll->colliders.clear();
    ragdoll->rigidbodys.clear();
    ragdoll->CharacterJoints.clear();
    engine.Frame(kStep);
    EXPECT_TRUE(mainShape->Enabled());
    ragdoll->AddForce(Platform::Vector3(0.0f, 3.5f, 0.0f));
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FALSE(mainShape->Enabled());
    EXPECT_TRUE(limbs[0]->IsKinematic());
    EXPECT_EQ(limbs[0]->Velocity(), Platform::Vector3(0.0f));
    EXPECT_EQ(limbs[0]->GetTransform()->LocalPosition(), Platform::Vector3(1.0f, 2.0f, 0.0f));
}

// A unit killed before its first frame (its component has not started) falls all the same, and starting
// afterwards does not stand it up again.
TEST_F(RagdollFixture, ADeathBeforeTheFirstFrameStaysDown) {
    MakeUnit("Enemy", 2);
    ragdoll->AddForce(Platform::Vector3(0.0f, 2.5f, 0.0f));
    EXPECT_FALSE(mainShape->Enabled());
    engine.Frame(kStep);  // starts here
    EXPECT_TRUE(ragdoll->IsRagdoll());
    EXPECT_FALSE(mainShape->Enabled());
    EXPECT_FALSE(animator->Enabled());
    for (Rigidbody* limb : limbs) {
        EXPECT_FALSE(limb->IsKinematic());
        EXPECT_TRUE(ShapeOn(limb));
        EXPECT_NEAR(limb->Velocity().y, 1.25f, 1e-4f);  // pushed once, at the end of that first frame
    }
}

// The authoring pair: GetRigid lists every collider, body and joint of the unit (own ones included);
// DestroyRigid removes exactly those at once and empties the lists.
TEST_F(RagdollFixture, GetRigidListsTheUnitsPhysicsAndDestroyRigidRemovesIt) {
    MakeUnit("Player", 2);
    auto* joint = limbs[1]->GetSceneObject()->AddComponent<Platform::ConeTwistJoint>();
    joint->SetConnectedBody(limbs[0]);
    ragdoll->GetRigid();
    EXPECT_EQ(ragdoll->colliders.size(), 3u);
    EXPECT_EQ(ragdoll->rigidbodys.size(), 3u);
    ASSERT_EQ(ragdoll->CharacterJoints.size(), 1u);
    EXPECT_EQ(ragdoll->CharacterJoints[0].Get(), joint);
    EXPECT_EQ(ragdoll->rigidbodys[0].Get(), unit->GetComponent<Rigidbody>());

    ragdoll->DestroyRigid();
    EXPECT_TRUE(ragdoll->colliders.empty());
    EXPECT_TRUE(ragdoll->rigidbodys.empty());
    EXPECT_TRUE(ragdoll->CharacterJoints.empty());
    std::vector<Platform::Collider*> shapes;
    std::vector<Rigidbody*> bodies;
    std::vector<Platform::ConeTwistJoint*> joints;
    unit->GetComponentsInChildren(shapes, true);
    unit->GetComponentsInChildren(bodies, true);
    unit->GetComponentsInChildren(joints, true);
    EXPECT_TRUE(shapes.empty());
    EXPECT_TRUE(bodies.empty());
    EXPECT_TRUE(joints.empty());
    EXPECT_NE(unit->GetComponent<Platform::Animator>(), nullptr);  // the rest of the unit stays
    engine.Frame(kStep);                                           // and runs without its physics
    EXPECT_TRUE(animator->Enabled());
}

}  // namespace
}  // namespace Trailblade
