#include "units/enemy/enemy.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/event/event_manager.h"
#include "core/pool/fast_pool_manager.h"
#include "game/components/game_components.h"
#include "game/data/game_data.h"
#include "game/flow/game_controller.h"
#include "game/input/input_controller.h"
#include "game/vocabulary/enemy_change_state_event.h"
#include "game/vocabulary/enemy_die_event.h"
#include "game/vocabulary/game_tags.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/engine.h"
#include "ui/effects/effect.h"
#include "units/enemy/enemy_arrow.h"
#include "units/enemy/enemy_atk_event.h"
#include "units/hero/hero.h"
#include "units/ragdoll/ragdoll_toggle.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;
using Platform::Vector3;
constexpr float kStep = 1.0f / 60.0f;

// What the bus carries while it lives: soldier deaths and state changes.
struct EnemyLog {
    EnemyLog() {
        EventManager::Instance().AddListener(this, &EnemyLog::OnDie);
        EventManager::Instance().AddListener(this, &EnemyLog::OnState);
    }
    ~EnemyLog() {
        EventManager::Instance().RemoveListener(this, &EnemyLog::OnDie);
        EventManager::Instance().RemoveListener(this, &EnemyLog::OnState);
    }
    void OnDie(const EnemyDieEvent& e) { deaths.push_back(e.EnemyType); }
    void OnState(const EnemyChangeStateEvent&) { ++changes; }
    std::vector<EnemyType> deaths;
    int changes = 0;
};

float Flat(const Vector3& a, const Vector3& b) {
    return glm::length(Platform::Vector2(a.x - b.x, a.z - b.z));
}

// A flat 24 x 24 level with its navmesh, the game data (sword row: 50 hp, ATK 5, range 1.5, detection 4;
// archer row: 40 hp, ATK 7, range 5, detection 6), the squad kept by an input controller the game
// controller names, effect and arrow templates in the spawner, soldiers and heroes built in code. The
// soldiers play the shipped controllers, so their attacks land through the clips' own events.
struct EnemyFixture : ::testing::Test {
    EnemyFixture() {
        RegisterGameComponents();
        Platform::ProjectSettings::Load();  // the "Hero" and "Enemy" layers
        data.heroDatas.heroDatas.resize(5, HeroData{0, 100, 10, 1, 3.0f, 1.5f});
        data.enemyDatas.enemyDatas.push_back({1, 50, 5, 1, 3.0f, 1.5f, 4.0f});
        data.enemyDatas.enemyDatas.push_back({2, 40, 7, 1, 3.0f, 5.0f, 6.0f});
        data.gameConfig.arrowSpeed = 12.0f;
        data.gameConfig.heroDieMats.resize(1);
        EXPECT_TRUE(data.gameConfig.heroDieMats[0].Load("game/unit_dead"));
        GameData::SetCurrent(&data);
        engine.CreateObject("pools")->AddComponent<Nimbra::Core::Runtime::Pool::FastPoolManager>();
        data.objectPooler.effects.resize(8);
        data.objectPooler.effects[4] = EffectTemplate("Blood", EffectType::Blood);
        data.objectPooler.effects[6] = EffectTemplate("HeroDie", EffectType::HeroDie);
        data.objectPooler.bullets.resize(3);
        data.objectPooler.bullets[2] = ArrowTemplate();

        level = engine.CreateObject("Level");
        Platform::SceneObject* ground = engine.CreateObject("Plane", level->GetTransform());
        ground->GetTransform()->SetPosition({0, -0.25f, 0});
        ground->AddComponent<Platform::NavMeshSource>()->size = {24, 0.5f, 24};
        ground->AddComponent<Platform::BoxCollider>()->SetSize({24, 0.5f, 24});  // what ragdolls land on
        input = engine.CreateObject("Input")->AddComponent<InputController>();
        input->Dot = engine.CreateTemplateObject("Dot");
        game = engine.CreateObject("GameController")->AddComponent<GameController>();
        game->inputController = input;
        engine.Frame(kStep);  // wakes the flow; its first load finds no battle controller
        EXPECT_TRUE(nav.Build(*level));
    }
    ~EnemyFixture() override { GameData::SetCurrent(nullptr); }

    Platform::SceneObject* EffectTemplate(const char* name, EffectType type) {
        Platform::SceneObject* t = engine.CreateTemplateObject(name);
        Effect* e = t->AddComponent<Effect>();
        e->effectType = type;
        e->time = 0.5f;
        return t;
    }
    Platform::SceneObject* ArrowTemplate() {
        Platform::SceneObject* t = engine.CreateTemplateObject("EnemyArrow");
        t->SetLayer(Platform::Layers::IgnoreRaycast);
        t->AddComponent<EnemyArrow>();
        auto* body = t->AddComponent<Platform::Rigidbody>();
        body->SetUseGravity(false);
        auto* shape = t->AddComponent<Platform::SphereCollider>();
        shape->SetRadius(0.1f);
        shape->SetTrigger(true);
        return t;
    }

    // A soldier of `type` at `at` patrolling `waypoints` (world positions).
    Enemy* MakeSoldier(EnemyType type, const Vector3& at, const std::vector<Vector3>& waypoints) {
        Platform::SceneObject* patrol = engine.CreateObject("Patrol", level->GetTransform());
        for (const Vector3& p : waypoints)
            engine.CreateObject("Dot", patrol->GetTransform())->GetTransform()->SetPosition(p);
        Platform::SceneObject* o = engine.CreateObject("Soldier", level->GetTransform());
        o->SetTag(GameTags::Enemy);
        o->SetLayer(Platform::Layers::NameToLayer(GameTags::LayerEnemy));
        o->GetTransform()->SetPosition(at);
        o->AddComponent<Platform::Rigidbody>()->SetKinematic(true);
        o->AddComponent<Platform::SphereCollider>()->SetRadius(0.3f);
        const std::uint32_t heroes = Platform::Layers::Mask({GameTags::LayerHero});
        auto* atk = o->AddComponent<Platform::RangeSensor>();
        atk->SetLayerMask(heroes);
        auto* detect = o->AddComponent<Platform::RangeSensor>();
        detect->SetLayerMask(heroes);
        Platform::SceneObject* rig = engine.CreateObject("Rig", o->GetTransform());
        auto* animator = rig->AddComponent<Platform::Animator>();
        EXPECT_TRUE(animator->controller.Load(type == EnemyType::Archer ? "enemy_ranged" : "enemy"));
        EnemyAtkEvent* events = rig->AddComponent<EnemyAtkEvent>();
        Platform::SceneObject* fire = engine.CreateObject("PosFire", o->GetTransform());
        fire->GetTransform()->SetLocalPosition({0, 1.2f, 0.5f});
        events->posFire = fire->GetTransform();
        Platform::SceneObject* center = engine.CreateObject("Center", o->GetTransform());
        center->GetTransform()->SetLocalPosition({0, 1, 0});
        Enemy* e = o->AddComponent<Enemy>();
        e->enemyType = type;
        e->Finder = o->AddComponent<PathFinder>();
        e->rangeAtk = atk;
        e->rangeDetect = detect;
        e->animator = animator;
        e->centerTrans = center->GetTransform();
        e->dotListParent = patrol;
        return e;
    }
    // A hero of `type` standing at `at` with `hp` hit points, in the squad (in call order).
    Hero* MakeHero(HeroType type, const Vector3& at, int hp) {
        Platform::SceneObject* o = engine.CreateObject("Hero", level->GetTransform());
        o->SetTag(GameTags::Player);
        o->SetLayer(Platform::Layers::NameToLayer(GameTags::LayerHero));
        o->GetTransform()->SetPosition(at);
        o->AddComponent<Platform::Rigidbody>()->SetKinematic(true);
        auto* shape = o->AddComponent<Platform::CapsuleCollider>();
        shape->SetRadius(0.35f);
        shape->SetHeight(1.6f);
        shape->SetCenter({0, 0.8f, 0});
        Hero* hero = o->AddComponent<Hero>();
        hero->heroType = type;
        hero->pathFinder = o->AddComponent<PathFinder>();
        Platform::SceneObject* center = engine.CreateObject("Center", o->GetTransform());
        center->GetTransform()->SetLocalPosition({0, 1, 0});
        hero->centerTrans = center->GetTransform();
        engine.Frame(kStep);
        hero->SetInfo();
        hero->Hp = hp;
        input->heros.emplace_back(hero);
        return hero;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kStep) engine.Frame(kStep);
    }
    int RunUntil(const std::function<bool()>& done, int maxFrames = 1200) {
        for (int i = 1; i <= maxFrames; ++i) {
            engine.Frame(kStep);
            if (done()) return i;
        }
        return -1;
    }
    int LiveArrows() const {
        std::vector<EnemyArrow*> arrows;
        engine.FindObjectsOfType(arrows);
        return static_cast<int>(arrows.size());
    }
    int ActiveEffects(EffectType type) const {
        std::vector<Effect*> effects;
        engine.FindObjectsOfType(effects);
        int n = 0;
        for (const Effect* e : effects) n += e->effectType == type ? 1 : 0;
        return n;
    }

    Platform::LogCapture quiet;
    Platform::Engine engine;
    Platform::NavMesh& nav = engine.Service<Platform::NavMesh>();
    GameData data;
    Platform::SceneObject* level = nullptr;
    InputController* input = nullptr;
    GameController* game = nullptr;
};

TEST_F(EnemyFixture, PatrolsItsWaypointsInOrderAndRoundAgain) {
    // Three corners of a 4 x 4 square, the soldier at the fourth: 0 -> 1 -> 2 -> 0 -> 1 ...
    const std::vector<Vector3> dots{{4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    Enemy* e = MakeSoldier(EnemyType::Swordman, {0, 0, 0}, dots);
    engine.Frame(kStep);
    EXPECT_EQ(e->Hp, 50);
    EXPECT_EQ(e->enemyState, EnemyState::Move);
    EXPECT_FLOAT_EQ(e->rangeDetect->Range(), 4.0f);
    ASSERT_EQ(e->dotPositions.size(), 3u);
    // Moving a waypoint later changes nothing: the positions were taken at set-up.
    e->dotListParent->GetTransform()->SetPosition({50, 0, 50});
    std::vector<Vector3> reached;
    int index = e->dotIndex;
    for (int leg = 0; leg < 5; ++leg) {
        ASSERT_GT(RunUntil([&] { return e->dotIndex != index; }, 300), 0) << "leg " << leg;
        reached.push_back(e->GetTransform()->Position());
        EXPECT_EQ(e->dotIndex, (index + 1) % 3);
        index = e->dotIndex;
    }
    for (int leg = 0; leg < 5; ++leg) EXPECT_LT(Flat(reached[leg], dots[leg % 3]), 0.5f) << "leg " << leg;
    EXPECT_EQ(e->enemyState, EnemyState::Move);
}

TEST_F(EnemyFixture, WithOneWaypointItIsSentToTheSamePointOnEachArrival) {
    Enemy* e = MakeSoldier(EnemyType::Archer, {0, 0, 0}, {{3, 0, 0}});
    engine.Frame(kStep);
    int arrivals = 0;
    e->Finder->_OnTargetReached = [&arrivals, e] {
        ++arrivals;
        e->OnTargetReached();
    };
    ASSERT_GT(RunUntil([&] { return arrivals > 0; }, 200), 0);
    Run(1.0f);
    EXPECT_GT(arrivals, 1) << "reached, it is sent to the same point again";
    EXPECT_EQ(e->dotIndex, 0);
    EXPECT_EQ(e->Finder->destination, Vector3(3, 0, 0));
    EXPECT_LT(Flat(e->GetTransform()->Position(), {3, 0, 0}), 0.5f);
    EXPECT_EQ(e->enemyState, EnemyState::Move);
}

// Both heroes in sight, the healthy one nearer. The soldier goes for the weak one, cuts it down with its
// clip's hits, and with the healthy one now out of sight walks its patrol again.
TEST_F(EnemyFixture, ChasesTheWeakestHeroKillsItAndPatrolsAgain) {
    EnemyLog log;
    Hero* healthy = MakeHero(HeroType::Barbarian, {-3, 0, 0}, 100);
    Hero* weak = MakeHero(HeroType::Archer, {3.5f, 0, 0}, 12);
    Enemy* e = MakeSoldier(EnemyType::Swordman, {0, 0, 0}, {{6, 0, -6}, {6, 0, -8}});
    ASSERT_GT(RunUntil([&] { return e->targetAtk.Get() != nullptr; }, 30), 0);
    EXPECT_EQ(e->targetAtk.Get(), weak) << "the weakest anywhere, not the one it sees";
    const int reachedFrames = RunUntil([&] { return e->enemyState == EnemyState::Attack; }, 400);
    ASSERT_GT(reachedFrames, 0);
    // In attack range of the hero's body (its capsule is 0.35 wide).
    EXPECT_LT(Flat(e->GetTransform()->Position(), weak->GetTransform()->Position()), 1.5f + 0.35f);
    EXPECT_EQ(healthy->Hp, 100);

    // 12 hp, 5 a hit: three swings of the clip (each 0.65 s, then 0.2 s).
    ASSERT_GT(RunUntil([&] { return !weak->IsAlive(); }, 300), 0);
    EXPECT_EQ(weak->Hp, 0);
    EXPECT_EQ(healthy->Hp, 100) << "every hit went to its target";
    EXPECT_EQ(e->targetAtk.Get(), nullptr) << "forgotten when its kind's death came";
    ASSERT_GT(RunUntil([&] { return e->enemyState == EnemyState::Move && !e->crtAtk; }, 120), 0);
    Run(0.5f);
    EXPECT_EQ(e->targetAtk.Get(), nullptr) << "the healthy hero is out of sight";
    const Vector3 goal = e->dotPositions[static_cast<std::size_t>(e->dotIndex)];
    EXPECT_EQ(e->Finder->destination, goal);
    EXPECT_GT(glm::length(e->Finder->Velocity()), 0.5f) << "walking its patrol again";
    EXPECT_TRUE(log.deaths.empty());
}

// The weakest is chosen by hit points only, ties going to the earlier hero of the squad; dead heroes and
// destroyed ones never count.
TEST_F(EnemyFixture, TargetIsTheWeakestLivingHeroOfTheSquadEarlierOnATie) {
    Enemy* e = MakeSoldier(EnemyType::Swordman, {0, 0, -9}, {{0, 0, -9}});
    engine.Frame(kStep);
    EXPECT_EQ(e->GetTarget(), nullptr) << "no squad";
    Hero* a = MakeHero(HeroType::Barbarian, {-8, 0, 8}, 40);
    Hero* b = MakeHero(HeroType::Sword, {0, 0, 8}, 30);
    Hero* c = MakeHero(HeroType::Archer, {8, 0, 8}, 30);
    EXPECT_EQ(e->GetTarget(), b);
    b->TakeDame(1000);  // leaves the squad by its death event
    EXPECT_EQ(e->GetTarget(), c);
    input->heros.emplace_back(b);  // even if a dead one lingered in the list
    EXPECT_EQ(e->GetTarget(), c);
    Platform::DestroyImmediate(c->GetSceneObject());
    EXPECT_EQ(e->GetTarget(), a);
}

// A death event forgets the target by kind; another kind's death changes nothing.
TEST_F(EnemyFixture, HeroDieEventClearsTheTargetOfThatKindOnly) {
    Hero* target = MakeHero(HeroType::Mage, {0, 0, 1}, 500);
    Enemy* e = MakeSoldier(EnemyType::Swordman, {0, 0, 0}, {{0, 0, -5}});
    ASSERT_GT(RunUntil([&] { return e->enemyState == EnemyState::Attack; }, 60), 0);
    ASSERT_EQ(e->targetAtk.Get(), target);
    EventManager::Instance().Raise(HeroDieEvent(HeroType::Assasin));
    EXPECT_EQ(e->targetAtk.Get(), target);
    EventManager::Instance().Raise(HeroDieEvent(HeroType::Mage));
    EXPECT_EQ(e->targetAtk.Get(), nullptr);
    input->heros.emplace_back(target);  // the squad let it go with the event; it lives on here
    engine.Frame(kStep);
    EXPECT_EQ(e->targetAtk.Get(), target) << "chosen again in the next attack frame: it still lives";
}

TEST_F(EnemyFixture, DamageTakesHitPointsDownToOneDeathAndNeverWraps) {
    struct Case {
        const char* name;
        std::vector<int> hits;
        int hp;        // after the hits
        int deaths;    // EnemyDieEvents
        int bloods;    // blood effects shown
        int heroDies;  // death effects shown
    };
    const std::vector<Case> cases{
        {"a hit it survives shows blood", {20}, 30, 0, 1, 0},
        {"5 on 3 left: dead, no blood", {47, 5}, 0, 1, 1, 1},
        {"a dead soldier takes nothing more", {50, 5, 100000}, 0, 1, 0, 1},
        {"far above its hit points", {std::numeric_limits<int>::max()}, 0, 1, 0, 1},
        {"spikes' 100000", {100000}, 0, 1, 0, 1},
        {"a heal never goes above the cap", {std::numeric_limits<int>::min()}, Enemy::MaxHp, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyLog log;
        Enemy* e = MakeSoldier(EnemyType::Swordman, {0, 0, 0}, {{0, 0, 2}});
        engine.Frame(kStep);
        const int bloods = ActiveEffects(EffectType::Blood);
        const int heroDies = ActiveEffects(EffectType::HeroDie);
        for (int hit : c.hits) e->TakeDamage(hit);
        engine.Frame(kStep);
        EXPECT_EQ(e->Hp, c.hp);
        EXPECT_EQ(static_cast<int>(log.deaths.size()), c.deaths);
        EXPECT_EQ(ActiveEffects(EffectType::Blood) - bloods, c.bloods);
        std::vector<Effect*> effects;
        engine.FindObjectsOfType(effects);
        for (const Effect* fx : effects)
            if (fx->effectType == EffectType::Blood) {
                EXPECT_NEAR(fx->GetTransform()->LocalScale().x, 0.3f, 1e-6f);
            }
        EXPECT_EQ(ActiveEffects(EffectType::HeroDie) - heroDies, c.heroDies);
        EXPECT_EQ(e->IsAlive(), c.deaths == 0);
        Platform::DestroyImmediate(e->GetSceneObject());
        Run(1.0f);  // the effects go back to their pools
    }
}

TEST_F(EnemyFixture, DeathStopsTheSoldierAndRemovesIt3Point5SecondsLater) {
    EnemyLog log;
    MakeHero(HeroType::Sword, {0, 0, 1}, 500);
    Enemy* e = MakeSoldier(EnemyType::Archer, {0, 0, 0}, {{0, 0, -5}});
    ASSERT_GT(RunUntil([&] { return e->crtAtk.IsRunning(); }, 60), 0);
    e->TakeDamage(1000);
    EXPECT_EQ(log.deaths, std::vector<EnemyType>{EnemyType::Archer});
    EXPECT_FALSE(e->crtAtk) << "a dead soldier attacks no more";
    EXPECT_FALSE(e->Finder->canMove);
    EXPECT_FALSE(e->Finder->canSearch);
    const int changes = log.changes;
    const Platform::Ref<Platform::SceneObject> object(e->GetSceneObject());
    const Vector3 at = object->GetTransform()->Position();
    Run(3.4f);
    ASSERT_TRUE(object);
    EXPECT_EQ(log.changes, changes) << "its state machine stands still";
    EXPECT_EQ(LiveArrows(), 0);
    EXPECT_LT(Flat(object->GetTransform()->Position(), at), 1e-3f);
    Run(0.2f);
    EXPECT_FALSE(object);
}

// Arrows as the archer's clip looses them, at a hero 4 units ahead: through another soldier it still hits,
// a wall stops it without damage, and so do the shipped door and gate shut across the shot; each arrow is
// gone at once.
TEST_F(EnemyFixture, ArrowHitsTheHeroOrStopsAtAWall) {
    enum class Between { Nothing, Soldier, Wall, Door, Gate };
    struct Case {
        const char* name;
        Between between;
        int damage;
    };
    const std::vector<Case> cases{
        {"clear shot", Between::Nothing, 7},    {"through a soldier", Between::Soldier, 7},
        {"into a wall", Between::Wall, 0},      {"into a shut door", Between::Door, 0},
        {"into a shut gate", Between::Gate, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hero* hero = MakeHero(HeroType::Mage, {0, 0, 4}, 100);
        Platform::SceneObject* obstacle = nullptr;
        if (c.between == Between::Door || c.between == Between::Gate) {
            // Hung at x = -1.5 across the line of the shot, as a level shuts its gap (the door's panel lies
            // along its local z, the gate's block along its local x).
            obstacle = engine.Instantiate(
                Platform::Resources::Load(c.between == Between::Door ? "mechanics/door" : "mechanics/gate"),
                level->GetTransform());
            ASSERT_NE(obstacle, nullptr);
            obstacle->GetTransform()->SetPosition({-1.5f, 0, 2});
            obstacle->GetTransform()->SetEulerAngles({0, c.between == Between::Door ? 90.0f : 0.0f, 0});
        } else if (c.between != Between::Nothing) {
            obstacle = engine.CreateObject("Obstacle", level->GetTransform());
            obstacle->GetTransform()->SetPosition({0, 1, 2});
            if (c.between == Between::Wall) {
                obstacle->SetTag(GameTags::Wall);
            } else {
                obstacle->SetTag(GameTags::Enemy);
                obstacle->SetLayer(Platform::Layers::NameToLayer(GameTags::LayerEnemy));
                obstacle->AddComponent<Platform::Rigidbody>()->SetKinematic(true);
            }
            obstacle->AddComponent<Platform::BoxCollider>()->SetSize({3, 2, 0.3f});
        }
        Enemy* archer = MakeSoldier(EnemyType::Archer, {0, 0, 0}, {{0, 0, -3}});
        engine.Frame(kStep);
        archer->SetEnabled(false);  // these arrows only: its own machine would shoot too
        archer->targetAtk = hero;
        archer->enemyAtkEvent->OnRangeAttack();
        EXPECT_EQ(LiveArrows(), 1);
        Run(0.6f);  // 4 units at 12 a second
        EXPECT_EQ(hero->Hp, 100 - c.damage);
        EXPECT_EQ(LiveArrows(), 0);

        // A target that died since the clip began gets no arrow.
        hero->TakeDame(1000);
        archer->targetAtk = hero;
        archer->enemyAtkEvent->OnRangeAttack();
        archer->enemyAtkEvent->OnMeleeAttack();
        EXPECT_EQ(LiveArrows(), 0);
        for (Platform::SceneObject* o : {archer->GetSceneObject(), hero->GetSceneObject(), obstacle})
            if (o != nullptr) Platform::DestroyImmediate(o);
        input->heros.clear();
        engine.Frame(kStep);
    }
}

// An arrow that misses everything flies on and is gone after its lifetime.
TEST_F(EnemyFixture, ArrowThatHitsNothingIsRemovedAfterItsLifetime) {
    Hero* hero = MakeHero(HeroType::Mage, {0, 0, 4}, 100);
    Enemy* archer = MakeSoldier(EnemyType::Archer, {0, 0, 0}, {{0, 0, -3}});
    engine.Frame(kStep);
    archer->SetEnabled(false);
    archer->targetAtk = hero;
    hero->GetTransform()->SetPosition({0, 50, 4});  // straight up: the arrow flies off the level
    archer->enemyAtkEvent->OnRangeAttack();
    hero->GetTransform()->SetPosition({0, 0, 4});
    ASSERT_EQ(LiveArrows(), 1);
    Run(3.9f);
    EXPECT_EQ(LiveArrows(), 1);
    Run(0.2f);
    EXPECT_EQ(LiveArrows(), 0);
    EXPECT_EQ(hero->Hp, 100);
}

// Game over freezes every soldier where it stands, dancing: the patrolling one and the attacking one.
TEST_F(EnemyFixture, GameOverStopsEverySoldierDancing) {
    EnemyLog log;
    MakeHero(HeroType::Barbarian, {6, 0, 6}, 100000);
    Enemy* walking = MakeSoldier(EnemyType::Swordman, {-6, 0, -6}, {{-6, 0, 6}, {-6, 0, -6}});
    Enemy* fighting = MakeSoldier(EnemyType::Archer, {6, 0, 2}, {{6, 0, -6}});
    ASSERT_GT(RunUntil([&] { return fighting->enemyState == EnemyState::Attack; }, 60), 0);
    Run(0.3f);
    ASSERT_TRUE(fighting->crtAtk.IsRunning());
    EventManager::Instance().Raise(GameOverEvent{});
    const int changes = log.changes;
    const Vector3 walkingAt = walking->GetTransform()->Position();
    const Vector3 fightingAt = fighting->GetTransform()->Position();
    Run(2.0f);
    for (Enemy* e : {walking, fighting}) {
        EXPECT_EQ(e->enemyState, EnemyState::None);
        EXPECT_EQ(e->animator->CurrentStateName(), "Dance");
        EXPECT_FALSE(e->Finder->canMove);
        EXPECT_FALSE(e->crtAtk);
    }
    EXPECT_EQ(log.changes, changes) << "no state changes after game over";
    EXPECT_LT(Flat(walking->GetTransform()->Position(), walkingAt), 1e-3f);
    EXPECT_LT(Flat(fighting->GetTransform()->Position(), fightingAt), 1e-3f);
    EXPECT_EQ(LiveArrows(), 0) << "no arrows after game over";
}

// The shipped templates pass the level check once the level gives them their waypoints; each missing part
// is refused with one line naming the field.
TEST_F(EnemyFixture, SoldierTemplatesAreCheckedBeforeALevelIsMade) {
    Platform::SceneObject* patrol = engine.CreateObject("Patrol", level->GetTransform());
    engine.CreateObject("Dot", patrol->GetTransform());
    Platform::SceneObject* empty = engine.CreateObject("Empty", level->GetTransform());
    struct Case {
        const char* name;
        std::function<void(Enemy&)> change;
        std::string problem;  // empty: accepted
    };
    const std::vector<Case> cases{
        {"as shipped", [](Enemy&) {}, ""},
        {"no waypoint parent", [](Enemy& e) { e.dotListParent = nullptr; },
         "Enemy.dotListParent: expected a waypoint parent, found none"},
        {"no waypoints", [&](Enemy& e) { e.dotListParent = empty; },
         "Enemy.dotListParent: expected at least one waypoint, found no children"},
        {"no kind", [](Enemy& e) { e.enemyType = EnemyType::None; },
         "Enemy.enemyType: expected Swordman or Archer, found None"},
        {"a kind past the rows", [](Enemy& e) { e.enemyType = static_cast<EnemyType>(3); },
         "Enemy.enemyType: expected Swordman or Archer, found 3"},
        {"no attack sensor", [](Enemy& e) { e.rangeAtk = nullptr; },
         "Enemy.rangeAtk: expected a RangeSensor, found none"},
        {"no detection sensor", [](Enemy& e) { e.rangeDetect = nullptr; },
         "Enemy.rangeDetect: expected a RangeSensor, found none"},
        {"no agent", [](Enemy& e) { e.Finder = nullptr; }, "Enemy.Finder: expected a PathFinder, found none"},
        {"no animator", [](Enemy& e) { e.animator = nullptr; },
         "Enemy.animator: expected an Animator, found none"},
        {"no centre", [](Enemy& e) { e.centerTrans = nullptr; },
         "Enemy.centerTrans: expected a node, found none"},
    };
    for (const char* name : {"enemies/soldier_sword", "enemies/soldier_archer"}) {
        Platform::SceneObject* shipped = Platform::Resources::Load(name);
        ASSERT_NE(shipped, nullptr) << name;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            Enemy* e = shipped->GetComponent<Enemy>();
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->dotListParent.Get(), nullptr) << "the level places the waypoints";
            // A copy of the template, as the level makes one, dormant so nothing starts.
            Enemy* copy = engine.InstantiateTemplate(shipped)->GetComponent<Enemy>();
            copy->dotListParent = patrol;
            c.change(*copy);
            std::string problem;
            EXPECT_EQ(copy->CheckSetup(problem), c.problem.empty());
            EXPECT_EQ(problem, c.problem);
        }
    }
    // With the stats list one row short, an archer has no row.
    data.enemyDatas.enemyDatas.pop_back();
    Enemy* archer = engine.InstantiateTemplate(Platform::Resources::Load("enemies/soldier_archer"))
                        ->GetComponent<Enemy>();
    archer->dotListParent = patrol;
    std::string problem;
    EXPECT_FALSE(archer->CheckSetup(problem));
    EXPECT_EQ(problem, "Enemy.enemyType: expected row 1 in enemyDatas, found 1 rows");
}

// The shipped soldiers walk their patrol on the level and fall as ragdolls: animator and main shape off, the
// limbs loose and pushed up, then down on the ground.
TEST_F(EnemyFixture, ShippedSoldiersPatrolAndFallAsRagdolls) {
    for (const char* name : {"enemies/soldier_sword", "enemies/soldier_archer"}) {
        SCOPED_TRACE(name);
        EnemyLog log;
        Platform::SceneObject* patrol = engine.CreateObject("Patrol", level->GetTransform());
        engine.CreateObject("Waypoint", patrol->GetTransform())->GetTransform()->SetPosition({3, 0, 3});
        Platform::SceneObject* unit =
            engine.Instantiate(Platform::Resources::Load(name), level->GetTransform());
        ASSERT_NE(unit, nullptr);
        Enemy* e = unit->GetComponent<Enemy>();
        e->dotListParent = patrol;
        Run(0.5f);
        ASSERT_EQ(e->enemyState, EnemyState::Move);
        EXPECT_GT(glm::length(e->Finder->Velocity()), 0.5f);
        EXPECT_EQ(e->animator->CurrentStateName(), "Move");
        ASSERT_NE(e->ragdollToggle.Get(), nullptr);
        Platform::Rigidbody* head = nullptr;
        for (const auto& body : e->ragdollToggle->rigidbodys)
            if (body && body->GetSceneObject()->Name() == "head") head = body.Get();
        ASSERT_NE(head, nullptr);
        const float standing = head->GetTransform()->Position().y;

        const Platform::Ref<Platform::SceneObject> object(unit);
        e->TakeDamage(1000);
        EXPECT_FALSE(e->animator->Enabled());
        EXPECT_FALSE(unit->GetComponent<Platform::CapsuleCollider>()->Enabled());
        EXPECT_FALSE(head->IsKinematic());
        Run(0.1f);
        EXPECT_GT(head->Velocity().y, 0.5f) << "pushed up once the frame ended";
        Run(2.0f);
        EXPECT_LT(head->GetTransform()->Position().y, standing - 0.5f) << "fallen";
        EXPECT_GT(head->GetTransform()->Position().y, 0.0f) << "on the ground, not through it";
        EXPECT_EQ(log.deaths.size(), 1u);
        // Every renderer of the soldier, every slot, shows the first die material.
        std::vector<Platform::MeshRenderer*> renderers;
        unit->GetComponentsInChildren(renderers, true);
        ASSERT_GT(renderers.size(), 10u);
        for (const Platform::MeshRenderer* r : renderers)
            for (const auto& slot : r->Materials())
                EXPECT_EQ(slot.Shared(), data.gameConfig.heroDieMats[0].Shared())
                    << r->GetSceneObject()->Name();
        Run(1.5f);
        EXPECT_FALSE(object);
    }
}

}  // namespace
}  // namespace Trailblade
