/*
 * Tests the fireball in a running engine, first its aim and then its fall and blast. The fixture
 * builds the pool manager, the game data and a ball at (-6, 8, 5); the tests add heroes and
 * enemies as they need them. The aiming tests call SetInfo without running a frame, so only the
 * position it writes is seen. The blast test adds a trigger shape and a rigid body and steps
 * frames until the ground is touched. The last test checks the loaded template's parts instead of
 * the hand-built ball.
 */
#include "mechanics/booster/fire_ball.h"

#include <gtest/gtest.h>

#include "core/components/core_components.h"
#include "core/pool/fast_pool_manager.h"
#include "game/data/game_data.h"
#include "mechanics/booster/booster_mechanics_components.h"
#include "platform/assets/resources.h"
#include "platform/camera/virtual_camera.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/tween/tween_manager.h"
#include "ui/effects/effect.h"
#include "ui/effects/effects_components.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"

namespace Trailblade {
namespace {

using namespace Platform;

// A fireball high above the ground, a lead hero at the origin, enemies placed by each test, and the running
// game's data with an Aoe effect and a fireball damage of 30.
class FireBallTest : public ::testing::Test {
protected:
    FireBallTest() {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        RegisterEffectsComponents();
        RegisterBoosterMechanicsComponents();
        engine.CreateObject("pools")->AddComponent<Nimbra::Core::Runtime::Pool::FastPoolManager>();
        data.gameConfig.fireballDamage = 30;
        // One slot for each EffectType value, 0 to 7; the Aoe template goes into slot 2, the value
        // of EffectType::Aoe.
        data.objectPooler.effects.resize(8);
        SceneObject* aoe = engine.CreateTemplateObject("Aoe");
        aoe->AddComponent<Effect>()->effectType = EffectType::Aoe;
        data.objectPooler.effects[2] = aoe;
        GameData::SetCurrent(&data);

        SceneObject* ball = engine.CreateObject("FireBall");
        ball->GetTransform()->SetPosition({-6.0f, 8.0f, 5.0f});
        fireBall = ball->AddComponent<FireBall>();
        fireBall->rangeSensor = ball->AddComponent<RangeSensor>();
        fireBall->rangeSensor->SetRange(2.0f);
    }
    // The current game data points at a member of this fixture, so it is cleared before `data` and
    // then `engine` are destroyed.
    ~FireBallTest() override { GameData::SetCurrent(nullptr); }

    Hero* AddHero(const Vector3& at, int hp) {
        SceneObject* o = engine.CreateObject("Hero");
        o->GetTransform()->SetPosition(at);
        Hero* hero = o->AddComponent<Hero>();
        hero->Hp = hp;
        return hero;
    }
    Enemy* AddEnemy(const Vector3& at, int hp) {
        SceneObject* o = engine.CreateObject("Enemy");
        o->GetTransform()->SetPosition(at);
        o->AddComponent<SphereCollider>()->SetRadius(0.4f);
        Enemy* enemy = o->AddComponent<Enemy>();
        enemy->Hp = hp;
        return enemy;
    }
    Vector3 BallAt() const { return fireBall->GetTransform()->Position(); }

    Engine engine;
    GameData data;
    FireBall* fireBall = nullptr;
};

TEST_F(FireBallTest, SetInfoGoesOverTheNearestLivingEnemyOfTheLeadHeroAtItsOwnHeight) {
    struct Case {
        const char* what;
        std::vector<std::pair<Vector3, int>> enemies;  // position, hit points
        Vector3 expected;
    };
    // With the living hero at the origin, the first case has distances 4, 2 and 2 and picks the
    // second enemy. In the second the enemy at 1 is dead, so 3 wins over 5. In the last two no
    // enemy is both alive and closer than 10000, so index 0 stays, although the other enemy is
    // nearer.
    const Case cases[] = {
        {"ties keep the earlier", {{{4, 0, 0}, 5}, {{0, 0, 2}, 5}, {{2, 0, 0}, 5}}, {0, 8, 2}},
        {"a dead nearest is passed over", {{{1, 0, 0}, 0}, {{0, 0, -3}, 5}, {{5, 0, 0}, 5}}, {0, 8, -3}},
        {"none alive: the first", {{{3, 0, 3}, 0}, {{1, 0, 1}, 0}}, {3, 8, 3}},
        {"none near enough: the first", {{{20000, 0, 0}, 5}, {{0, 0, 15000}, 5}}, {20000, 8, 0}},
    };
    AddHero({0, 0, 0}, 0);  // a dead hero leads no more
    AddHero({0, 0, 0}, 10);
    for (const Case& c : cases) {
        std::vector<SceneObject*> placed;
        for (const auto& [at, hp] : c.enemies) placed.push_back(AddEnemy(at, hp)->GetSceneObject());
        // Back to the start, so a case cannot pass on the position left by the one before.
        fireBall->GetTransform()->SetPosition({-6.0f, 8.0f, 5.0f});
        fireBall->SetInfo();
        EXPECT_EQ(BallAt(), c.expected) << c.what;
        // Destroyed at once, so the next case's search finds only its own enemies.
        for (SceneObject* o : placed) engine.DestroyImmediate(o);
    }
}

TEST_F(FireBallTest, WithNoEnemyOrNoLivingHeroItStaysWhereItWasSpawned) {
    AddHero({0, 0, 0}, 10);
    fireBall->SetInfo();
    EXPECT_EQ(BallAt(), Vector3(-6, 8, 5));
    AddEnemy({1, 0, 1}, 5);
    // Now an enemy exists but no living hero, which reaches the second early return.
    engine.FindObjectOfType<Hero>()->Hp = 0;
    fireBall->SetInfo();
    EXPECT_EQ(BallAt(), Vector3(-6, 8, 5));
}

// Dropped by its rigid body through a rock onto the ground: one blast there, nowhere else.
TEST_F(FireBallTest, OnlyTheGroundSetsItOffOnceDamagingWhatItsSensorSeesThenItIsGone) {
    SceneObject* ground = engine.CreateObject("Plane");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
    SceneObject* rock = engine.CreateObject("Rock");
    // The rock spans heights 3.75 to 4.25 and x from -0.5 to 2.5, across the ball's path down at x
    // 1.
    rock->GetTransform()->SetPosition({1, 4, 0});
    rock->AddComponent<BoxCollider>()->SetSize({3, 0.5f, 3});
    AddHero({0, 0, 0}, 10);
    // The ball will drop at x 1, z 0. Measured level from there, the three enemies stand 0, about
    // 1.41 and 8 units away, so the sensor's range of 2 takes in the first two.
    Enemy* near = AddEnemy({1, 0.4f, 0}, 100);
    Enemy* beside = AddEnemy({2, 0.4f, 1}, 100);
    Enemy* far = AddEnemy({9, 0.4f, 0}, 100);
    SceneObject* overview = engine.CreateObject("Overview");
    // shakeView is unset, so priority decides which view shakes: 11 over 10.
    overview->AddComponent<VirtualCamera>()->SetPriority(10);
    SceneObject* preBattle = engine.CreateObject("PreBattle");
    preBattle->AddComponent<VirtualCamera>()->SetPriority(11);
    fireBall->GetSceneObject()->AddComponent<SphereCollider>()->SetTrigger(true);
    fireBall->GetSceneObject()->AddComponent<Rigidbody>();
    fireBall->SetInfo();
    EXPECT_EQ(BallAt(), Vector3(1, 8, 0));

    // Turns false when the object is destroyed; the raw fireBall pointer must not be used after
    // that.
    Ref<SceneObject> ball = fireBall->GetSceneObject();
    float blastHeight = -1.0f;
    // At most 300 frames, five simulated seconds, so a ball that never blasts fails the assertion
    // below instead of looping for ever.
    for (int i = 0; i < 300 && !fireBall->HasExploded(); ++i) {
        engine.Frame(1.0f / 60.0f);
        // Taken in the frame of the blast, because a trigger is not stopped by the ground and
        // keeps falling.
        if (fireBall->HasExploded()) blastHeight = BallAt().y;
    }
    ASSERT_TRUE(fireBall->HasExploded());
    EXPECT_LT(blastHeight, 1.0f);  // the rock on the way set nothing off
    // The count Kill returns tells whether a shake was running on that view.
    EXPECT_EQ(engine.Service<TweenManager>().Kill(overview->GetTransform()), 0);
    EXPECT_EQ(engine.Service<TweenManager>().Kill(preBattle->GetTransform()), 1);  // the leading view shakes
    // One hit each: 100 less the configured 30.
    EXPECT_EQ(near->Hp, 70);
    EXPECT_EQ(beside->Hp, 70);
    EXPECT_EQ(far->Hp, 100);
    Effect* aoe = engine.FindObjectOfType<Effect>();
    ASSERT_NE(aoe, nullptr);
    EXPECT_EQ(aoe->effectType, EffectType::Aoe);
    EXPECT_NEAR(aoe->GetTransform()->Position().y, blastHeight + FireBall::BlastHeight, 1e-4f);

    for (int i = 0; i < 6; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(ball);        // 0.1 s: still there
    EXPECT_EQ(near->Hp, 70);  // and no second blast
    // Twelve frames make 0.2 s, past the 0.15 s delay.
    for (int i = 0; i < 6; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(ball);
}

TEST_F(FireBallTest, TheShippedTemplateFallsAsATriggerWithItsBlastSensor) {
    LogCapture log;
    SceneObject* root = Resources::Load("booster/fire_ball");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.Lines().empty());
    const FireBall* ball = root->GetComponent<FireBall>();
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(ball->rangeSensor);
    // A single bit: the blast sensor looks at layer 9 and no other.
    EXPECT_EQ(ball->rangeSensor->LayerMask(), 1u << 9);  // "Enemy" in data/project.json
    ASSERT_NE(root->GetComponent<SphereCollider>(), nullptr);
    EXPECT_TRUE(root->GetComponent<SphereCollider>()->IsTrigger());
    ASSERT_NE(root->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(root->GetComponent<Rigidbody>()->UseGravity());
    EXPECT_FALSE(root->GetComponent<Rigidbody>()->IsKinematic());
}

}  // namespace
}  // namespace Trailblade
