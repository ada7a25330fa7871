/*
 * Drives Effect and EffectController through a real engine in fixed steps and checks when things
 * happen. EffectTest publishes its own game data, because an expiring effect finds its pooler
 * through GameData::Current, and then watches the object's active state and the pool's cached
 * count. EffectControllerTest records when each particle system is first seen playing. Times are
 * compared with a margin of one step, since both components act only on frame boundaries.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/components/core_components.h"
#include "core/pool/fast_pool_manager.h"
#include "game/data/game_data.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "platform/time/time.h"
#include "ui/effects/effect.h"
#include "ui/effects/effect_controller.h"
#include "ui/effects/effects_components.h"

namespace Trailblade {
namespace {

using namespace Platform;
using Nimbra::Core::Runtime::Pool::FastPool;
using Nimbra::Core::Runtime::Pool::FastPoolManager;

// A frame of 0.02 s, which is also the most by which a deadline can be overshot.
constexpr float Step = 1.0f / 50.0f;

// The running game's data with a Blood effect (1.5 s) and a HeroDie effect that waits for DestroyFx.
class EffectTest : public ::testing::Test {
protected:
    // The pool manager has to exist before anything is spawned, and the data is published last,
    // once its templates are in place.
    EffectTest() {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterEffectsComponents();
        engine.CreateObject("pools")->AddComponent<FastPoolManager>();
        // Slots 0 to 7, empty until set. The two indices used next must equal the numeric values
        // of Blood and HeroDie, because Pool looks templates up by type.
        pooler.effects.resize(8);
        pooler.effects[4] = MakeTemplate("Blood", EffectType::Blood, true, 1.5f);
        pooler.effects[6] = MakeTemplate("HeroDie", EffectType::HeroDie, false, 0.5f);
        GameData::SetCurrent(&data);
    }
    // Runs before the members are destroyed, so the global pointer never outlives `data`.
    ~EffectTest() override { GameData::SetCurrent(nullptr); }

    SceneObject* MakeTemplate(const char* name, EffectType type, bool isDestroy, float time) {
        SceneObject* t = engine.CreateTemplateObject(name);
        auto* e = t->AddComponent<Effect>();
        e->effectType = type;
        e->isDestroy = isDestroy;
        e->time = time;
        return t;
    }
    FastPool* Pool(EffectType type) {
        return FastPoolManager::GetPool(pooler.effects[static_cast<std::size_t>(type)].Get(), false);
    }
    // Steps until `done` holds (at most `seconds`); the scaled time at which it first held.
    template <class F>
    double RunUntil(F done, float seconds) {
        // Two frames beyond the quotient leave room for rounding and for the overshoot of a
        // deadline: 3.0 s gives up to 152 frames. A condition that never holds yields -1, which
        // falls outside the time checks of the callers.
        for (int i = 0; i < static_cast<int>(seconds / Step) + 2; ++i) {
            engine.Frame(Step);
            if (done()) return Time::Now();
        }
        return -1.0;
    }

    Engine engine;
    GameData data;
    // An alias into `data`, which therefore has to be declared before it.
    ObjectPooler& pooler = data.objectPooler;
};

TEST_F(EffectTest, AnEffectGoesBackToItsPoolAfterItsLifetimeAndIsReused) {
    const double spawned = Time::Now();
    Effect* blood = pooler.SpawnEffect(EffectType::Blood, Vector3(0.0f), nullptr);
    ASSERT_NE(blood, nullptr);
    SceneObject* object = blood->GetSceneObject();
    // Read after the spawn, when the copy is already out of the pool; its return must raise the
    // count by exactly one.
    const int cachedWhileAlive = Pool(EffectType::Blood)->Cached();
    const double returned = RunUntil([&] { return !object->ActiveSelf(); }, 3.0f);
    EXPECT_GE(returned - spawned, 1.5 - 1e-6);
    // The effect ends in the first frame at or past the deadline, so the return falls between 1.5
    // and 1.52 s. The 1e-6 absorbs rounding in the summed steps.
    EXPECT_LT(returned - spawned, 1.5 + Step + 1e-6);
    EXPECT_EQ(Pool(EffectType::Blood)->Cached(), cachedWhileAlive + 1);
    // The same pointer proves that the cached copy was reused and not a new one made.
    EXPECT_EQ(pooler.SpawnEffect(EffectType::Blood, Vector3(0.0f), nullptr), blood);
    // The reused copy lives a full lifetime again.
    const double again = Time::Now();
    EXPECT_NEAR(RunUntil([&] { return !object->ActiveSelf(); }, 3.0f) - again, 1.5, Step + 1e-6);
}

TEST_F(EffectTest, HandedBackEarlyTheCountdownEndsAndTheNextActivationStartsAFreshOne) {
    Effect* blood = pooler.SpawnEffect(EffectType::Blood, Vector3(0.0f), nullptr);
    SceneObject* object = blood->GetSceneObject();
    // A condition that is never true just lets time pass: 50 + 2 frames, or 1.04 s, which is still
    // short of the 1.5 s lifetime.
    RunUntil([] { return false; }, 1.0f);
    pooler.DestroyEffect(EffectType::Blood, object);
    const int cached = Pool(EffectType::Blood)->Cached();
    {
        LogCapture log;  // a stale countdown would return it twice: "already cached"
        // Brings the total to about 2.08 s, past the deadline set by the first activation.
        RunUntil([] { return false; }, 1.0f);
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_EQ(Pool(EffectType::Blood)->Cached(), cached);
    ASSERT_EQ(pooler.SpawnEffect(EffectType::Blood, Vector3(0.0f), nullptr), blood);
    RunUntil([] { return false; }, 1.0f);
    EXPECT_TRUE(object->ActiveSelf());  // 1.0 s into a fresh 1.5 s
    // Another 1.04 s at most takes the second life past its 1.5 s.
    RunUntil([&] { return !object->ActiveSelf(); }, 1.0f);
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(EffectTest, WithoutIsDestroyAnEffectStaysUntilDestroyFx) {
    Effect* puff = pooler.SpawnEffect(EffectType::HeroDie, Vector3(0.0f), nullptr);
    SceneObject* object = puff->GetSceneObject();
    // Four times the template's 0.5 s, so an automatic countdown would have ended well within it.
    RunUntil([] { return false; }, 2.0f);
    EXPECT_TRUE(object->ActiveSelf());
    const double asked = Time::Now();
    puff->DestroyFx();
    puff->DestroyFx();  // the running countdown holds
    EXPECT_NEAR(RunUntil([&] { return !object->ActiveSelf(); }, 2.0f) - asked, 0.5, Step + 1e-6);
}

// Spawned before the effect's own Update in a frame (here from a Start), a lifetime of 0 still shows a frame.
TEST_F(EffectTest, AZeroLifetimeEndsInTheNextFrameNotTheOneItBeganIn) {
    struct SpawnOnStart : Behaviour {
        ObjectPooler* pooler = nullptr;
        Effect* spawned = nullptr;
        void Start() override { spawned = pooler->SpawnEffect(EffectType::Blood, Vector3(0.0f), nullptr); }
    };
    // Changed on the template before the spawn, so that the copy starts out with a lifetime of 0.
    pooler.effects[4]->GetComponent<Effect>()->time = 0.0f;
    auto* spawner = engine.CreateObject("spawner")->AddComponent<SpawnOnStart>();
    // Must be set before the first frame, because Start dereferences it.
    spawner->pooler = &pooler;
    // Start spawns the effect in this frame, and its deadline is already reached. Only the
    // comparison with startFrame keeps it active until the next one.
    engine.Frame(Step);
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_TRUE(spawner->spawned->GetSceneObject()->ActiveSelf());
    engine.Frame(Step);
    EXPECT_FALSE(spawner->spawned->GetSceneObject()->ActiveSelf());
}

TEST_F(EffectTest, WithNoGameDataAnEffectJustGoesOutWithOneWarning) {
    Effect* blood = pooler.SpawnEffect(EffectType::Blood, Vector3(0.0f), nullptr);
    // Withdrawn while the effect is alive, so Current() is null at its deadline and ReturnToPool
    // takes its fallback branch.
    GameData::SetCurrent(nullptr);
    LogCapture log;
    RunUntil([&] { return !blood->GetSceneObject()->ActiveSelf(); }, 2.0f);
    EXPECT_FALSE(blood->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

// Three particle systems under a controller; the time each one started playing.
class EffectControllerTest : public ::testing::Test {
protected:
    EffectControllerTest() {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterEffectsComponents();
        SceneObject* root = engine.CreateObject("Celebration");
        controller = root->AddComponent<EffectController>();
        for (int i = 0; i < 3; ++i) {
            auto* system = engine.CreateObject("win", root->GetTransform())->AddComponent<ParticleSystem>();
            system->playOnAwake = false;
            system->rateOverTime = 50.0f;
            // Five seconds outlast the 2.0 s before Stop is called, so a particle count of 0 there
            // comes from clearing and not from old age.
            system->startLifetime = {5.0f, 5.0f};
            system->Stop(true, ParticleStopBehavior::StopEmittingAndClear);  // it played on waking
            controller->wins.emplace_back(system);
        }
    }
    void Run(float seconds) {
        // Rounded and not truncated, so a quotient just under a whole number loses no frame: 3.3 s
        // is 165 frames.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / Step)); ++i) {
            engine.Frame(Step);
            // A negative entry means not yet seen playing. Each is written once, so a later
            // restart does not change it.
            for (std::size_t k = 0; k < started.size(); ++k)
                if (started[k] < 0.0 && controller->wins[k]->IsPlaying()) started[k] = Time::Now() - playedAt;
        }
    }
    void Play() {
        playedAt = Time::Now();
        controller->Play();
    }

    Engine engine;
    EffectController* controller = nullptr;
    double playedAt = 0.0;
    std::array<double, 3> started{-1.0, -1.0, -1.0};
};

TEST_F(EffectControllerTest, PlayStartsTheSystemsOneAfterAnother) {
    Play();
    Run(3.3f);
    // FirstDelay plus 0, 1 and 2 times Interval. The one-step margin is the same for all three,
    // which would catch lateness adding up from one wait to the next.
    const double expected[] = {1.0, 1.8, 2.6};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_GE(started[k], expected[k] - 1e-6) << k;
        EXPECT_LT(started[k], expected[k] + Step + 1e-6) << k;
    }
    EXPECT_TRUE(controller->IsPlaying());  // the wait after the last system ends it, at 3.4
    Run(0.2f);
    EXPECT_FALSE(controller->IsPlaying());
}

TEST_F(EffectControllerTest, StopClearsWhatPlaysAndTheRunningPlayStillStartsTheRest) {
    Play();
    // At 2.0 s the starts due at 1.0 and 1.8 have happened and the one due at 2.6 has not.
    Run(2.0f);           // the first two are playing
    controller->Play();  // ignored: the celebration is not doubled
    controller->Stop();
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_FALSE(controller->wins[k]->IsPlaying()) << k;
        EXPECT_EQ(controller->wins[k]->ParticleCount(), 0u) << k;
    }
    // Ends at 3.2 s, after the third start.
    Run(1.2f);
    EXPECT_GE(started[2], 2.6 - 1e-6);
    EXPECT_LT(started[2], 2.6 + Step + 1e-6);
    EXPECT_TRUE(controller->wins[2]->IsPlaying());
    EXPECT_FALSE(controller->wins[0]->IsPlaying());  // a doubled Play would have started it at 3.0
}

TEST_F(EffectControllerTest, WithNoSystemsPlayEndsAfterTheFirstWait) {
    // With an empty list the loop in IePlay makes no pass and adds no Interval, so the routine
    // ends at 1.0 s: still running at 0.9, over at 1.1.
    controller->wins.clear();
    Play();
    Run(0.9f);
    EXPECT_TRUE(controller->IsPlaying());
    Run(0.2f);
    EXPECT_FALSE(controller->IsPlaying());
}

}  // namespace
}  // namespace Trailblade
