// The shipped heroes fall as their ragdolls: given the death push standing or in the middle of their attack,
// every limb stays on the ground (none sinks through it or flies off) and the body comes to rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/components/core_components.h"
#include "game/components/game_components.h"
#include "platform/anim/animator.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/engine.h"
#include "units/ragdoll/ragdoll_toggle.h"

namespace Trailblade {
namespace {

using namespace Platform;

constexpr float kStep = 1.0f / 60.0f;

// The lowest point of the collider's shape as physics last placed it.
float Bottom(const Collider& c) {
    ShapePose pose;
    if (!c.WorldShape(pose)) return -1e9f;
    Vector3 lo, hi;
    pose.Bounds(lo, hi);
    return lo.y;
}

// A kind, and whether it dies in the middle of its attack (limbs raised, crossed or stretched out) rather
// than standing idle.
struct Death {
    const char* kind;
    bool attacking;
};

class HeroRagdollTest : public testing::TestWithParam<Death> {
protected:
    void SetUp() override {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterGameComponents();
        ASSERT_TRUE(ProjectSettings::Load());  // the layer names the templates use
    }
    Engine engine;
};

TEST_P(HeroRagdollTest, FallsAndComesToRestOnTheGround) {
    LogCapture log;
    SceneObject* source = Resources::Load(std::string("heroes/") + GetParam().kind);
    ASSERT_NE(source, nullptr);
    SceneObject* ground = engine.CreateObject("Plane");
    ground->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->SetSize({20.0f, 1.0f, 20.0f});
    SceneObject* hero = engine.Instantiate(source);
    hero->GetTransform()->SetPosition({0.0f, 0.0f, 0.0f});
    auto* ragdoll = hero->GetComponent<RagdollToggle>();
    ASSERT_NE(ragdoll, nullptr);
    for (int i = 0; i < 20; ++i) engine.Frame(kStep);  // animated a while: limbs in their idle pose
    if (GetParam().attacking) {
        auto* animator = hero->GetComponentInChildren<Animator>();
        ASSERT_NE(animator, nullptr);
        animator->SetTrigger("Attack");
        for (int i = 0; i < 22; ++i) engine.Frame(kStep);  // about where the blow or the release lands
        ASSERT_EQ(animator->CurrentStateName(), "Attack");
    }

    std::vector<Rigidbody*> limbs;
    std::vector<Collider*> shapes;
    for (const auto& body : ragdoll->rigidbodys)
        if (body && !body->GetSceneObject()->CompareTag("Player")) limbs.push_back(body.Get());
    for (const auto& c : ragdoll->colliders)
        if (c && !c->GetSceneObject()->CompareTag("Player")) shapes.push_back(c.Get());
    ASSERT_GE(limbs.size(), 6u);
    ASSERT_EQ(shapes.size(), limbs.size());
    ASSERT_EQ(ragdoll->CharacterJoints.size(), limbs.size() - 1);  // one tree: every limb but the root tied
    for (Collider* c : shapes) EXPECT_FALSE(c->Enabled());

    ragdoll->AddForce(Vector3(0.0f, 2.5f, 0.0f));  // the hero's death push
    float fastest = 0.0f;
    float lowest = 1e9f;
    for (int i = 0; i < 180; ++i) {
        engine.Frame(kStep);
        for (Rigidbody* limb : limbs) fastest = std::max(fastest, glm::length(limb->Velocity()));
        for (Collider* c : shapes) lowest = std::min(lowest, Bottom(*c));
    }
    for (const auto& joint : ragdoll->CharacterJoints) EXPECT_TRUE(joint->IsBuilt());
    EXPECT_LT(fastest, 6.0f);  // a hop and a fall, not an explosion
    EXPECT_GT(lowest, -0.1f);  // a head landing at 4-5 m/s dips in for a step or two, never through
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        SCOPED_TRACE(limbs[i]->GetSceneObject()->Name());
        // After 3 s the torso lies still; a limb may still settle against its joint, never flung about.
        EXPECT_LT(glm::length(limbs[i]->Velocity()), i == 0 ? 0.15f : 0.5f);
        EXPECT_GT(Bottom(*shapes[i]), -0.03f);
        EXPECT_LT(Bottom(*shapes[i]), 1.0f);  // down, lying, not standing or hanging in the air
    }
    // The body lies where it fell, within a stride of its feet.
    const Vector3 rest = limbs[0]->GetTransform()->Position();
    EXPECT_LT(glm::length(Vector3(rest.x, 0.0f, rest.z)), 1.2f);
    EXPECT_LT(rest.y, 0.6f);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{});
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeroRagdollTest,
                         testing::Values(Death{"barbarian", false}, Death{"swordman", false},
                                         Death{"archer", false}, Death{"mage", false},
                                         Death{"assasin", false}, Death{"barbarian", true},
                                         Death{"swordman", true}, Death{"archer", true}, Death{"mage", true},
                                         Death{"assasin", true}));

}  // namespace
}  // namespace Trailblade
