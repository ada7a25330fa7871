// The shipped effect templates: each reads, names its own type, and outlives its particles, so nothing is
// cut off in mid-air when it goes back to its pool.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/components/core_components.h"
#include "game/components/game_components.h"
#include "game/data/game_data_file.h"
#include "mechanics/booster/fire_ball.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "ui/effects/effect.h"
#include "ui/effects/effect_controller.h"
#include "ui/effects/effects_components.h"

namespace Trailblade {
namespace {

using namespace Platform;

// Seconds from activation until the last particle of `system` can have died.
float LastParticleDeath(const ParticleSystem& system) {
    // Emission ends at `duration` when there is a steady rate, or with a later burst, whose x is
    // its time. Duration 1.0 with a rate and lifetimes of 0.5 to 0.8 gives 1.8; a lone burst at
    // 0.2 with no rate gives 1.0.
    float lastEmission = system.rateOverTime > 0.0f ? system.duration : 0.0f;
    for (const Vector2& burst : system.bursts) lastEmission = std::max(lastEmission, burst.x);
    return lastEmission + std::max(system.startLifetime.x, system.startLifetime.y);
}

class EffectTemplatesTest : public ::testing::Test {
protected:
    // Components are registered by name, which has to happen before a test loads a template
    // holding them.
    EffectTemplatesTest() {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterEffectsComponents();
    }
    Engine engine;
};

TEST_F(EffectTemplatesTest, EveryEffectReadsNamesItsTypeAndOutlivesItsParticles) {
    // Each row pairs an asset with the type its root must declare, so a template copied without
    // changing its type fails here.
    const std::pair<const char*, EffectType> effects[] = {
        {"effects/hp_reduce", EffectType::HpReduce}, {"effects/aoe", EffectType::Aoe},
        {"effects/power_up", EffectType::PowerUp},   {"effects/blood", EffectType::Blood},
        {"effects/boss_die", EffectType::BossDie},   {"effects/hero_die", EffectType::HeroDie},
        {"effects/explosive", EffectType::Explosive}};
    for (const auto& [name, type] : effects) {
        LogCapture log;
        SceneObject* root = Resources::Load(name);
        ASSERT_NE(root, nullptr) << name;
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty log.
        EXPECT_TRUE(log.Lines().empty()) << name << ": " << log.Lines().front().text;
        const Effect* effect = root->GetComponent<Effect>();
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(effect->effectType, type) << name;
        EXPECT_TRUE(effect->isDestroy) << name;
        std::vector<ParticleSystem*> systems;
        root->GetComponentsInChildren(systems, true);
        ASSERT_FALSE(systems.empty()) << name;
        for (const ParticleSystem* system : systems) {
            // A looping system would go on emitting past `duration`, and the bound computed by
            // LastParticleDeath would mean nothing.
            EXPECT_FALSE(system->looping) << name;
            EXPECT_TRUE(system->playOnAwake) << name;  // a reused copy plays again
            // Equality passes: particles that die exactly at 1.5 s fit an effect that lives 1.5 s.
            EXPECT_LE(LastParticleDeath(*system), effect->time)
                << name << " " << system->GetSceneObject()->Name();
        }
    }
}

TEST_F(EffectTemplatesTest, TheCelebrationPlaysItsBurstsOnlyWhenAsked) {
    LogCapture log;
    SceneObject* root = Resources::Load("effects/win_celebration");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.Lines().empty());
    const EffectController* controller = root->GetComponent<EffectController>();
    ASSERT_NE(controller, nullptr);
    // An assertion rather than an expectation, as the loop below would pass without checking
    // anything on an empty list.
    ASSERT_EQ(controller->wins.size(), 3u);
    for (const Ref<ParticleSystem>& win : controller->wins) {
        ASSERT_TRUE(win);
        EXPECT_TRUE(win->GetTransform()->IsChildOf(root->GetTransform()));
        // EffectController::Play starts the systems in turn, so one that played on waking would
        // break the sequence.
        EXPECT_FALSE(win->playOnAwake);
        EXPECT_FALSE(win->looping);
    }
}

// The game's data hands each type its own template, so every effect goes back to the pool it came from.
TEST_F(EffectTemplatesTest, TheShippedSpawnerListsPutEachEffectAtTheIndexOfItsType) {
    RegisterGameComponents();
    ASSERT_TRUE(ProjectSettings::Load());  // the layer names the unit templates use
    GameData data;
    ASSERT_TRUE(GameDataFile::Load(GameDataFile::DefaultAsset, data));
    const ObjectPooler& pooler = data.objectPooler;
    // Guarantees that indices 0 to 7 can be read below; a longer list is allowed. Slot 0 belongs
    // to None and must stay empty.
    ASSERT_GE(pooler.effects.size(), 8u);
    EXPECT_FALSE(pooler.effects[0]);
    for (std::size_t i = 1; i < 8; ++i) {
        ASSERT_TRUE(pooler.effects[i]) << i;
        const Effect* effect = pooler.effects[i]->GetComponent<Effect>();
        ASSERT_NE(effect, nullptr) << i;
        // The pooler is given a type both to spawn and to take back, so a template in the wrong
        // slot would be returned to another effect's pool.
        EXPECT_EQ(static_cast<std::size_t>(effect->effectType), i);
    }
    // The fireball has a field of its own outside the effects list, so the loop does not cover it.
    ASSERT_TRUE(pooler.fireballPrefab);
    EXPECT_NE(pooler.fireballPrefab->GetComponent<FireBall>(), nullptr);
}

}  // namespace
}  // namespace Trailblade
