/*
 * These tests drive heroes, enemies and a boss through real engine frames and check hit points, AI
 * states and the death events that follow. Each test places its units in a level built by the
 * fixture and lets a frame pass so that they start. It then calls SetInfo on its heroes before
 * relying on their numbers. Two things are shared beyond a single object: the event bus singleton,
 * and the current game data, which the fixture publishes and withdraws.
 */
#include "units/hero/hero.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/components/core_components.h"
#include "core/event/event_manager.h"
#include "game/data/game_data.h"
#include "game/vocabulary/boss_die_event.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/engine.h"
#include "units/ai/pet_ai_behaviour.h"
#include "units/boss/boss.h"
#include "units/enemy/enemy.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;
constexpr float kStep = 1.0f / 60.0f;

// Counts the deaths the bus carries while it lives.
struct DeathLog {
    // Listeners are registered under this object's own address, so the log must stay where it was
    // built, and the destructor has to undo both registrations before that address goes stale.
    DeathLog() {
        EventManager::Instance().AddListener(this, &DeathLog::OnHeroDie);
        EventManager::Instance().AddListener(this, &DeathLog::OnBossDie);
    }
    ~DeathLog() {
        EventManager::Instance().RemoveListener(this, &DeathLog::OnHeroDie);
        EventManager::Instance().RemoveListener(this, &DeathLog::OnBossDie);
    }
    void OnHeroDie(const HeroDieEvent& e) { heroes.push_back(e.HeroType); }
    void OnBossDie(const BossDieEvent&) { ++bosses; }
    std::vector<HeroType> heroes;
    int bosses = 0;
};

// A flat 20 x 20 level, the game data published with one row per hero kind, heroes built in code.
struct HeroFixture : ::testing::Test {
    HeroFixture() {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        level = engine.CreateObject("Level");
        Platform::SceneObject* ground = engine.CreateObject("Plane", level->GetTransform());
        // Sunk by half its 0.5 thickness, which puts the top at y = 0, the height at which the
        // heroes are placed.
        ground->GetTransform()->SetPosition({0, -0.25f, 0});
        ground->AddComponent<Platform::NavMeshSource>()->size = {20, 0.5f, 20};
        // Hit points and attack grow with the kind's number, so a test can tell which row was
        // read: kind 2 gets 60 and 20, kind 3 gets 90 and 30.
        for (int k = 1; k <= 5; ++k) data.heroDatas.heroDatas.push_back({k, 30 * k, 10 * k, 1, 4.0f, 1.5f});
        data.enemyDatas.enemyDatas.push_back({1, 50, 5, 1, 2.0f, 1.5f, 5.0f});
        data.gameConfig.BossHp = 100;
        data.gameConfig.heroPowerUpTime = 5.0f;
        data.gameConfig.DamagePowerUp = 7;
        data.gameConfig.HpPowerUp = 11;
        // Only a pointer is handed over, so a test can still change data afterwards, as the
        // booster test does with HpReagain.
        GameData::SetCurrent(&data);
    }
    // The destructor body runs before the members are destroyed, so the pointer is withdrawn while
    // data still exists.
    ~HeroFixture() override { GameData::SetCurrent(nullptr); }

    // The hero comes back not yet started: the caller adds any further parts, runs a frame and
    // then calls SetInfo.
    Hero* MakeHero(HeroType type, const Platform::Vector3& at) {
        Platform::SceneObject* o = engine.CreateObject("hero", level->GetTransform());
        o->GetTransform()->SetPosition(at);
        Hero* hero = o->AddComponent<Hero>();
        hero->heroType = type;
        hero->pathFinder = o->AddComponent<PathFinder>();
        return hero;
    }
    // Time is rounded up to whole steps, so a run can overshoot slightly; checks on timing need a
    // margin.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kStep) engine.Frame(kStep);
    }
    // Returns the 1-based number of the frame after which the condition held, or -1 on running
    // out, so callers test for > 0. At least one frame runs even if the condition already holds;
    // the default limit is 15 s of game time.
    int RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 1; i <= maxFrames; ++i) {
            engine.Frame(kStep);
            if (done()) return i;
        }
        return -1;
    }

    // Declared first, so it is built before the engine and destroyed after it.
    Platform::LogCapture quiet;  // no effect templates here: spawning them only logs
    Platform::Engine engine;
    // Refers into the engine, so it must be declared after it.
    Platform::NavMesh& nav = engine.Service<Platform::NavMesh>();
    Platform::SceneObject* level = nullptr;
    GameData data;
};

TEST_F(HeroFixture, WalksToItsDestinationOnThePathFinderAndIdlesOnArrival) {
    ASSERT_TRUE(nav.Build(*level));
    Hero* hero = MakeHero(HeroType::Sword, {-6, 0, -6});
    engine.Frame(kStep);  // Start: the agent's arrival reaches the hero
    hero->SetInfo();
    EXPECT_EQ(hero->Hp, 60);
    EXPECT_EQ(hero->AiBehaviour()->GetCurrentState(), AiState::Idle);
    EXPECT_FALSE(hero->Finder()->canMove);
    EXPECT_FLOAT_EQ(hero->Finder()->maxSpeed, 4.0f);
    // With no order given, half a second of frames must leave the hero where it was placed.
    Run(0.5f);
    EXPECT_NEAR(glm::length(hero->GetTransform()->Position() - Platform::Vector3(-6, 0, -6)), 0.0f, 1e-3f);

    const Platform::Vector3 goal(5, 0, 4);
    hero->MoveTo(goal);
    hero->AiBehaviour()->ChangeState(AiState::Move);
    EXPECT_TRUE(hero->Finder()->canMove);
    // The straight path is about 14.9 units, some 3.7 s at speed 4, so the 900-frame limit leaves
    // ample room.
    ASSERT_GT(RunUntil([&] { return hero->isOnTarget; }), 0);
    const Platform::Vector3 at = hero->GetTransform()->Position();
    EXPECT_LT(glm::length(Platform::Vector2(at.x - goal.x, at.z - goal.z)), 0.5f);
    EXPECT_EQ(hero->AiBehaviour()->GetCurrentState(), AiState::Idle);
    EXPECT_FALSE(hero->Finder()->canMove);
}

TEST_F(HeroFixture, DiesOnceRaisingOneHeroDieEvent) {
    DeathLog deaths;
    Hero* hero = MakeHero(HeroType::Archer, {0, 0, 0});  // 90 hit points
    engine.Frame(kStep);
    hero->SetInfo();
    // Zero and negative hits must change nothing: 90 - 89 leaves 1, whereas a -5 that healed would
    // leave 6.
    hero->TakeDame(0);
    hero->TakeDame(-5);
    hero->TakeDame(89);
    EXPECT_EQ(hero->Hp, 1);
    EXPECT_TRUE(hero->IsAlive());
    EXPECT_TRUE(deaths.heroes.empty());
    hero->TakeDame(100000);
    EXPECT_EQ(hero->Hp, 0);
    EXPECT_FALSE(hero->IsAlive());
    EXPECT_FALSE(hero->IsInBattle());
    EXPECT_FALSE(hero->AiBehaviour()->IsCalculating());
    hero->TakeDame(5);  // a dead hero takes no more damage and dies no second time
    EXPECT_EQ(deaths.heroes, std::vector<HeroType>{HeroType::Archer});
    // The reference turns false once the object is destroyed; the raw hero pointer must not be
    // used after that.
    const Platform::Ref<Platform::SceneObject> object(hero->GetSceneObject());
    // The two runs end at about 3.3 s and 3.7 s, leaving 0.2 s of margin on either side of the
    // removal.
    Run(3.3f);
    EXPECT_TRUE(object);
    Run(0.4f);
    EXPECT_FALSE(object);  // gone 3.5 s after its death
}

TEST_F(HeroFixture, AiChangesOnlyToItsThreeStates) {
    Hero* hero = MakeHero(HeroType::Mage, {0, 0, 0});
    engine.Frame(kStep);
    hero->SetInfo();
    auto* ai = static_cast<PetAiBehaviour*>(hero->AiBehaviour());
    ai->ChangeState(AiState::Move);
    EXPECT_EQ(ai->GetCurrentState(), AiState::Move);
    EXPECT_TRUE(hero->Finder()->canMove);
    // The whole list of errors is compared below, so messages from the setup have to go first.
    quiet.Clear();
    ai->ChangeState(static_cast<AiState>(7));
    EXPECT_EQ(quiet.Texts(Platform::LogLevel::Error),
              std::vector<std::string>{"FSM does not contain state 7"});
    EXPECT_EQ(ai->GetCurrentState(), AiState::Move);
    hero->OnTargetReached();
    hero->OnTargetReached();  // reported twice: one change to idle
    EXPECT_EQ(ai->GetCurrentState(), AiState::Idle);
    EXPECT_FALSE(hero->Finder()->canMove);
}

TEST_F(HeroFixture, RestoreBoosterHealsTheLivingOnly) {
    data.gameConfig.HpReagain = 25;
    Hero* living = MakeHero(HeroType::Barbarian, {-2, 0, 0});  // 30 hit points
    Hero* dead = MakeHero(HeroType::Sword, {2, 0, 0});
    engine.Frame(kStep);
    living->SetInfo();
    dead->SetInfo();
    dead->TakeDame(1000);
    // Only RestoreHp may heal: 30 + 25 = 55, which also shows that the starting hit points are no
    // ceiling. If all three types healed, the result would be 105.
    for (BoosterType type : {BoosterType::RestoreHp, BoosterType::PowerUp, BoosterType::Fireball})
        EventManager::Instance().Raise(UsedBoosterEvent(type));
    EXPECT_EQ(living->Hp, 55);
    EXPECT_EQ(dead->Hp, 0);
}

// The attack clip's events are played by hand here: the hit (TakeDamageTarget) and the end (atkComplete).
TEST_F(HeroFixture, AttacksTheWeakestEnemyInRangeUntilNoneIsLeft) {
    // The frame must run before Hp is set, because Start would otherwise overwrite it with the
    // row's 50.
    auto enemyAt = [&](const char* name, const Platform::Vector3& at, int hp) {
        Platform::SceneObject* o = engine.CreateObject(name, level->GetTransform());
        o->GetTransform()->SetPosition(at);
        o->AddComponent<Platform::Rigidbody>()->SetKinematic(true);
        o->AddComponent<Platform::SphereCollider>()->SetRadius(0.3f);
        Enemy* e = o->AddComponent<Enemy>();
        e->enemyType = EnemyType::Swordman;
        engine.Frame(kStep);  // Start sets it up from its row
        e->Hp = hp;
        return e;
    };
    // The strongest enemy stands nearest, so a choice by distance instead of hit points would fail
    // the test.
    Enemy* strong = enemyAt("strong", {0.6f, 0, 0}, 40);
    Enemy* weak = enemyAt("weak", {0, 0, 0.9f}, 25);
    Enemy* alsoWeak = enemyAt("alsoWeak", {-1.1f, 0, 0}, 25);  // as weak, listed after (further)
    Hero* hero = MakeHero(HeroType::Sword, {0, 0, 0});         // ATK 20, range 1.5
    auto* sensor = hero->GetSceneObject()->AddComponent<Platform::RangeSensor>();
    sensor->RequireComponent<Enemy>();
    hero->atkSensor = sensor;
    engine.Frame(kStep);
    hero->SetInfo();
    // No state is set by hand here: the hero has to find its target and enter Attack by itself
    // within 30 frames.
    ASSERT_GT(RunUntil([&] { return hero->AiBehaviour()->GetCurrentState() == AiState::Attack; }, 30), 0);
    EXPECT_EQ(hero->targetAtk.Get(), weak);

    // These pointers may outlive their enemies, so they are only compared, never followed.
    std::vector<Enemy*> hits;
    // Six blows are expected; the limit of 12 ends the loop even if the hero never leaves Attack.
    for (int blow = 0; blow < 12 && hero->AiBehaviour()->GetCurrentState() == AiState::Attack; ++blow) {
        // Noted before the blow lands, since a kill can change the target.
        hits.push_back(hero->targetAtk.Get());
        hero->TakeDamageTarget();
        hero->atkComplete.Invoke();
        Run(0.3f);
    }
    // 25 -> 5 -> dead, the other 25 -> 5 -> dead, then 40 -> 20 -> dead: the weakest living one each time.
    EXPECT_EQ(hits, (std::vector<Enemy*>{weak, weak, alsoWeak, alsoWeak, strong, strong}));
    EXPECT_EQ(hero->AiBehaviour()->GetCurrentState(), AiState::Idle);
    EXPECT_FALSE(hero->crtAtk);
}

TEST_F(HeroFixture, HitPointsAreCappedByTheNextHit) {
    Hero* hero = MakeHero(HeroType::Barbarian, {0, 0, 0});
    engine.Frame(kStep);
    hero->SetInfo();
    // A direct write passes the limit unchecked; the next hit applies it after subtracting: 12000
    // - 1 = 11999, cut to 10000. Capping first would give 9999.
    hero->Hp = 12000;
    hero->TakeDame(1);
    EXPECT_EQ(hero->Hp, 10000);
}

TEST_F(HeroFixture, EnemiesTakeDamageAndTheBossDiesOnce) {
    DeathLog deaths;
    Platform::SceneObject* soldier = engine.CreateObject("Soldier", level->GetTransform());
    Enemy* enemy = soldier->AddComponent<Enemy>();
    enemy->enemyType = EnemyType::Swordman;
    Platform::SceneObject* dragon = engine.CreateObject("Boss", level->GetTransform());
    Boss* boss = dragon->AddComponent<Boss>();
    engine.Frame(kStep);
    EXPECT_EQ(enemy->Hp, 50);
    EXPECT_EQ(boss->Hp, 100);

    enemy->TakeDamage(20);
    EXPECT_EQ(enemy->Hp, 30);
    enemy->TakeDamage(500);
    EXPECT_EQ(enemy->Hp, 0);
    enemy->TakeDamage(5);
    EXPECT_EQ(enemy->Hp, 0);

    // Leaves the boss at 1 of its 100 hit points, so the event must wait for the blow that reaches
    // zero.
    boss->TakeDamage(99);
    EXPECT_EQ(deaths.bosses, 0);
    boss->TakeDamage(5);
    boss->TakeDamage(5);  // the same frame, before it is gone
    EXPECT_EQ(deaths.bosses, 1);
    // Taken while the object still exists, since the boss is removed only by the next frame.
    const Platform::Ref<Platform::SceneObject> gone(dragon);
    engine.Frame(kStep);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(deaths.heroes.empty());
}

}  // namespace
}  // namespace Trailblade
