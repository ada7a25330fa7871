/*
 * Drives the despawner through pools and simulated frames. The fixture builds one template with
 * its despawn switches off. Its tests set the switches on that template before calling Pool, so
 * the objects taken out carry them, then step the engine past the expected moment and read
 * ActiveSelf and Cached. The last test does without the fixture because it needs an engine with no
 * FastPoolManager.
 */
#include "core/pool/fp_universal_despawner.h"

#include <gtest/gtest.h>

#include "core/components/core_components.h"
#include "core/pool/fast_pool_manager.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace Nimbra::Core::Runtime::Pool {
namespace {

using namespace Platform;

// A "Blast" template: a despawner on the root and a short particle burst on a child, pooled under id 77.
class DespawnerTest : public ::testing::Test {
protected:
    DespawnerTest() {
        RegisterCoreComponents();
        // Despawn gives up with an error when there is no manager instance, so the pooled tests
        // need one in the scene.
        engine.CreateObject("pools")->AddComponent<FastPoolManager>();
        prefab = engine.CreateTemplateObject("Blast");
        despawner = prefab->AddComponent<FPUniversalDespawner>();
        // Must equal the id used in Pool(), so that Despawn finds the same pool the tests look at.
        despawner->targetPoolID = 77;
        ParticleSystem* particles =
            engine.CreateTemplateObject("sparks", prefab->GetTransform())->AddComponent<ParticleSystem>();
        // The burst has to end by itself: 0.3 s of emission plus a 1.2 s lifetime puts the last
        // death around 1.5 s, between the checks at 1 s and 2 s.
        particles->looping = false;
        particles->duration = 0.3f;
        particles->startLifetime = Vector2(1.2f, 1.2f);
        particles->rateOverTime = 30.0f;
    }
    FastPool* Pool(PoolItemNotificationType notification) {
        FastPool* pool = FastPoolManager::CreatePool(77, prefab, true, 0, 0);
        // Set before an object is taken, so the first take already notifies in this way.
        pool->NotificationType = notification;
        return pool;
    }
    // Runs frames of 1/60 s until `seconds` have passed since now.
    void RunFor(double seconds) {
        // The 1e-9 margin below keeps rounding in the summed frame times from adding one more
        // frame.
        const double until = Time::Now() + seconds;
        while (Time::Now() < until - 1e-9) engine.Frame(1.0f / 60.0f);
    }
    static ParticleSystem* Particles(SceneObject* o) {
        return o->GetComponentInChildren<ParticleSystem>(true);
    }

    Engine engine;
    SceneObject* prefab = nullptr;
    FPUniversalDespawner* despawner = nullptr;
};

// With a delay of 0.5 s, the looks at 0.4 s and 0.6 s lie on either side of it, in the first use
// and again after reuse.
TEST_F(DespawnerTest, DelayedDespawnReturnsTheObjectAndRestartsOnReuse) {
    despawner->despawnDelayed = true;
    despawner->delay = 0.5f;
    FastPool* pool = Pool(PoolItemNotificationType::Interface);
    SceneObject* o = pool->FastInstantiate(nullptr);
    RunFor(0.4);
    EXPECT_TRUE(o->ActiveSelf());
    RunFor(0.2);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(pool->Cached(), 1);

    EXPECT_EQ(pool->FastInstantiate(nullptr), o);  // notified: the timer starts again
    RunFor(0.4);
    EXPECT_TRUE(o->ActiveSelf());
    RunFor(0.2);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(pool->Cached(), 1);
}

TEST_F(DespawnerTest, ParticlesAreCheckedEverySecondUntilTheyHaveDied) {
    despawner->despawnOnParticlesDead = true;
    FastPool* pool = Pool(PoolItemNotificationType::Interface);
    SceneObject* o = pool->FastInstantiate(nullptr);
    RunFor(1.7);  // the check at 1 s found particles alive; the last ones die by about 1.55 s
    EXPECT_TRUE(o->ActiveSelf());
    // Dead particles on an object that is still active show that the return waits for the next
    // check.
    EXPECT_FALSE(Particles(o)->IsAlive(true));
    RunFor(0.4);  // the check at 2 s despawns it (a frame later)
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(pool->Cached(), 1);
}

TEST_F(DespawnerTest, ResetReplaysAndClearsTheParticlesThroughMessagesToo) {
    despawner->despawnOnParticlesDead = true;
    despawner->resetParticleSystem = true;
    // With this off, only the replay in OnFastInstantiate can start the particles.
    Particles(prefab)->playOnAwake = false;
    FastPool* pool = Pool(PoolItemNotificationType::SendMessage);
    SceneObject* o = pool->FastInstantiate(nullptr);
    engine.Frame(1.0f / 60.0f);  // Start finds the particle system
    // The first take was notified before Start had stored pSystem, so nothing was played.
    EXPECT_FALSE(Particles(o)->IsPlaying());
    // Emitted by hand to give the Clear in OnFastDestroy something to remove.
    Particles(o)->Emit(5);
    pool->FastDestroy(o);
    EXPECT_EQ(Particles(o)->ParticleCount(), 0u);
    EXPECT_EQ(pool->FastInstantiate(nullptr), o);
    // pSystem has been set since the first use, so this take does replay it.
    EXPECT_TRUE(Particles(o)->IsPlaying());
}

TEST_F(DespawnerTest, WithoutASoundSystemTheSoundCountsAsFinishedAtTheFirstCheck) {
    despawner->despawnOnAudioSourceStop = true;
    FastPool* pool = Pool(PoolItemNotificationType::Interface);
    SceneObject* o = pool->FastInstantiate(nullptr);
    // 0.9 s and then 1.1 s lie on either side of the first check at 1 s.
    RunFor(0.9);
    EXPECT_TRUE(o->ActiveSelf());
    RunFor(0.2);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(pool->Cached(), 1);
}

TEST(DespawnerAlone, WithoutAPoolManagerLogsAndKeepsTheObject) {
    Engine engine;
    RegisterCoreComponents();
    SceneObject* o = engine.CreateObject("Blast");
    auto* despawner = o->AddComponent<FPUniversalDespawner>();
    despawner->despawnDelayed = true;
    despawner->delay = 0.1f;
    LogCapture capture;
    // Twelve frames of 1/60 s make 0.2 s, well past the 0.1 s delay. No pool is involved, so Start
    // launches the timer.
    for (int i = 0; i < 12; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(
        capture.Texts(LogLevel::Error),
        (std::vector<std::string>{"FPUniversalDespawner on 'Blast': FastPoolManager is absent from the scene "
                                  "or disabled, so automatic despawn will not work on this object"}));
    EXPECT_TRUE(o->ActiveSelf());
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Pool
