// The five shipped hero templates carry what the game relies on: the kind's component and type, a sensor
// that sees enemies only, the main shape the ragdoll leaves alone, limbs that are dormant until death, and an
// attack clip whose hit or release comes before its end.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/components/core_components.h"
#include "game/components/game_components.h"
#include "platform/anim/animator.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/fx/lightning_bolt.h"
#include "platform/scene/engine.h"
#include "units/attack/hero_attack_event.h"
#include "units/attack/lightning_controller.h"
#include "units/hero/archer.h"
#include "units/hero/assasin.h"
#include "units/hero/barbarian.h"
#include "units/hero/mage.h"
#include "units/hero/swordman.h"
#include "units/ragdoll/ragdoll_toggle.h"

namespace Trailblade {
namespace {

using namespace Platform;

struct KindCase {
    const char* file;
    HeroType type;
    bool (*isKind)(const Hero*);
    const char* hitEvent;
};

template <class T>
bool Is(const Hero* h) {
    return dynamic_cast<const T*>(h) != nullptr;
}

const KindCase kKinds[] = {
    {"barbarian", HeroType::Barbarian, Is<Barbarian>, "OnMeleeAttack"},
    {"swordman", HeroType::Sword, Is<Swordman>, "OnMeleeAttack"},
    {"archer", HeroType::Archer, Is<Archer>, "OnRangeAttack"},
    {"mage", HeroType::Mage, Is<Mage>, "OnRangeAttack"},
    {"assasin", HeroType::Assasin, Is<Assasin>, "OnMeleeAttack"},
};

class HeroTemplatesTest : public testing::Test {
protected:
    void SetUp() override {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterGameComponents();
        ASSERT_TRUE(ProjectSettings::Load());
    }
    Engine engine;
};

TEST_F(HeroTemplatesTest, EachKindCarriesWhatTheGameReliesOn) {
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.file);
        SceneObject* root = Resources::Load(std::string("heroes/") + kind.file);
        ASSERT_NE(root, nullptr);
        auto* hero = root->GetComponent<Hero>();
        ASSERT_NE(hero, nullptr);
        EXPECT_TRUE(kind.isKind(hero));
        EXPECT_EQ(hero->heroType, kind.type);
        std::string problem;
        EXPECT_TRUE(hero->CheckSetup(problem)) << problem;
        // A power-up's end tweens the hero to scale 2: that is its normal size.
        EXPECT_EQ(root->GetTransform()->LocalScale(), Vector3(2.0f));
        EXPECT_TRUE(root->CompareTag("Player"));
        EXPECT_EQ(root->Layer(), Layers::NameToLayer("Hero"));
        ASSERT_TRUE(hero->atkSensor);
        EXPECT_EQ(hero->atkSensor->LayerMask(), 1u << Layers::NameToLayer("Enemy"));
        EXPECT_TRUE(hero->paticleTrail && hero->centerTrans && hero->skinMeshRender && hero->pathFinder);

        // The attack clip: one hit (or release) after the wind-up, the completion at the very end.
        ASSERT_TRUE(hero->animalAnimator && hero->animalAnimator->controller);
        const AnimatorController& controller = *hero->animalAnimator->controller.Get();
        for (const char* trigger : {"Idle", "Move", "Attack", "Die", "Win"})
            EXPECT_GE(controller.FindTrigger(Animator::StringToHash(trigger)), 0) << trigger;
        const int attack = controller.FindState("Attack");
        ASSERT_GE(attack, 0);
        const AnimationClip& clip = *controller.states[static_cast<std::size_t>(attack)].clip;
        ASSERT_EQ(clip.events.size(), 2u);
        EXPECT_EQ(clip.events[0].name, kind.hitEvent);
        EXPECT_GT(clip.events[0].time, 0.25f * clip.duration);
        EXPECT_LT(clip.events[0].time, 0.8f * clip.duration);
        EXPECT_EQ(clip.events[1].name, "OnAttackComplete");
        EXPECT_FLOAT_EQ(clip.events[1].time, clip.duration);
        // Arrows and bolts leave from a point of the rig (the bow, the staff's orb); the mage has its bolt.
        const auto* events = hero->animalAnimator->GetComponent<HeroAttackEvent>();
        ASSERT_NE(events, nullptr);
        const bool ranged = std::string(kind.hitEvent) == "OnRangeAttack";
        EXPECT_EQ(static_cast<bool>(events->posFire), ranged);
        if (ranged) {
            EXPECT_TRUE(events->posFire->IsChildOf(hero->animalAnimator->GetTransform()));
        }
        EXPECT_EQ(static_cast<bool>(events->lightningController), kind.type == HeroType::Mage);
        if (events->lightningController) {
            EXPECT_NE(events->lightningController->GetComponent<LightningBolt>(), nullptr);
        }

        // The ragdoll: the main shape is listed but tagged; every limb is out of the world until death, on
        // no unit's layer, and tied into one tree.
        auto* ragdoll = root->GetComponent<RagdollToggle>();
        ASSERT_NE(ragdoll, nullptr);
        EXPECT_EQ(ragdoll->Animator.Get(), hero->animalAnimator.Get());
        std::vector<const Rigidbody*> limbs;
        for (const auto& body : ragdoll->rigidbodys) {
            ASSERT_TRUE(body);
            if (body->GetSceneObject() == root) continue;
            limbs.push_back(body.Get());
            EXPECT_TRUE(body->IsKinematic());
            EXPECT_FALSE(body->DetectCollisions());
            EXPECT_EQ(body->GetSceneObject()->Layer(), 0);
        }
        for (const auto& c : ragdoll->colliders) {
            ASSERT_TRUE(c);
            if (c->GetSceneObject() != root) {
                EXPECT_FALSE(c->Enabled());
            }
        }
        EXPECT_EQ(ragdoll->colliders.size(), ragdoll->rigidbodys.size());
        ASSERT_EQ(ragdoll->CharacterJoints.size() + 1, limbs.size());
        for (const auto& joint : ragdoll->CharacterJoints) {
            ASSERT_TRUE(joint);
            EXPECT_EQ(joint->ConnectedBody(), limbs[0]);  // every limb hangs on the torso
        }

        // The lists are whole: the set-up tool finds nothing more on a copy of the hero.
        SceneObject* copy = engine.Instantiate(root);
        auto* copied = copy->GetComponent<RagdollToggle>();
        const auto listed = [](const RagdollToggle& r) {
            return std::array{r.colliders.size(), r.rigidbodys.size(), r.CharacterJoints.size()};
        };
        const auto before = listed(*copied);
        copied->GetRigid();
        EXPECT_EQ(listed(*copied), before);
        engine.DestroyImmediate(copy);
    }
}

}  // namespace
}  // namespace Trailblade
