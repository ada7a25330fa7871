// Heroes with every part, on a small code-built scene: their attack clips pace the blows, arrows fly and
// lightning strikes, power-ups come and go, and deaths happen in the middle of things.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/components/core_components.h"
#include "core/event/event_manager.h"
#include "core/pool/fast_pool_manager.h"
#include "game/components/game_components.h"
#include "game/data/game_data_file.h"
#include "game/vocabulary/boss_die_event.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/render/mesh_renderer.h"
#include "platform/time/time.h"
#include "ui/effects/effect.h"
#include "ui/effects/effects_components.h"
#include "units/ai/pet_ai_behaviour.h"
#include "units/hero/hero_test_rig.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kFrame = kStep * 1.01f;  // one frame of slack in timings

// The frames at which the rig's attack clip sent its blow events.
class BlowLog : public Platform::AnimationEventReceiver {
public:
    BlowLog() {
        for (const char* name : {"OnMeleeAttack", "OnRangeAttack"})
            RegisterEvent(name, [this] { times.push_back(Platform::Time::Now()); });
    }
    std::vector<double> times;
};

// The times at which an enemy lost hit points, and how many.
struct HitLog {
    explicit HitLog(Enemy* e) : enemy(e), last(e->Hp) {}
    void Frame() {
        if (enemy->Hp == last) return;
        times.push_back(Platform::Time::Now());
        losses.push_back(last - enemy->Hp);
        last = enemy->Hp;
    }
    Enemy* enemy;
    int last;
    std::vector<double> times;
    std::vector<int> losses;
};

struct FightFixture : ::testing::Test {
    FightFixture() {
        Nimbra::Core::Runtime::RegisterCoreComponents();
        Platform::ProjectSettings::Load();  // the "Hero" and "Enemy" layers
        Platform::Time::Reset();
        level = engine.CreateObject("Level");
        // Kinds 1..5: 100 hit points, ATK 30; melee reach 1.5, ranged 6.
        for (int k = 1; k <= 5; ++k)
            data.heroDatas.heroDatas.push_back({k, 100, 30, 1, 4.0f, k == 3 || k == 4 ? 6.0f : 1.5f});
        data.enemyDatas.enemyDatas.push_back({1, 50, 5, 1, 2.0f, 1.5f, 5.0f});
        data.gameConfig.heroPowerUpTime = 5.0f;
        data.gameConfig.DamagePowerUp = 7;
        data.gameConfig.HpPowerUp = 11;
        data.gameConfig.arrowSpeed = 12.0f;
        TestRig::AddDataParts(data, engine);
        GameData::SetCurrent(&data);
    }
    ~FightFixture() override { GameData::SetCurrent(nullptr); }

    Hero* MakeHero(HeroType type, const Platform::Vector3& at, Platform::Transform* parent = nullptr) {
        Platform::SceneObject* o =
            engine.CreateObject("hero", parent != nullptr ? parent : level->GetTransform());
        o->GetTransform()->SetPosition(at);
        Hero* hero = o->AddComponent<Hero>();
        hero->heroType = type;
        TestRig::AddParts(*hero, TestRig::Live(engine));
        return hero;
    }
    // A hero set up for battle, with a recorder of its blow events; `more` adds to it before it starts.
    Hero* ReadyHero(HeroType type, const Platform::Vector3& at = {0, 0, 0},
                    const std::function<void(Hero&)>& more = {}) {
        Hero* hero = MakeHero(type, at);
        blows = hero->animalAnimator->GetSceneObject()->AddComponent<BlowLog>();
        if (more) more(*hero);
        engine.Frame(kStep);  // Start
        std::string problem;
        EXPECT_TRUE(hero->CheckSetup(problem)) << problem;
        hero->SetInfo();
        return hero;
    }
    Enemy* Dummy(const Platform::Vector3& at, int hp) {
        Enemy* e = TestRig::AddDummyEnemy(engine, "dummy", at, level->GetTransform());
        engine.Frame(kStep);  // Start takes the row's hit points
        e->Hp = hp;
        return e;
    }
    void Run(float seconds, HitLog* log = nullptr) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) {
            engine.Frame(kStep);
            if (log != nullptr) log->Frame();
        }
    }
    AiState State(const Hero* hero) const { return hero->AiBehaviour()->GetCurrentState(); }

    Platform::LogCapture quiet;  // no effect templates here: spawning them only logs
    Platform::Engine engine;
    Platform::SceneObject* level = nullptr;
    GameData data;
    BlowLog* blows = nullptr;
};

// One attack lasts the clip to its end event, one frame, and 0.2 s: the blows come that far apart, each
// deals ATK, and the hero goes back to idle after the blow that kills. Melee and lightning land at the blow
// itself; an arrow when it arrives (2.2 units at 12 units/s).
TEST_F(FightFixture, EachKindKillsADummyWithTheRightBlowsAtTheRightTimes) {
    struct Case {
        HeroType type;
        float distance;  // to the dummy, within the kind's reach
        double delay;    // from the blow event to the hit
    };
    // From posFire, 0.3 ahead, until the arrow's tip (0.1) touches the dummy's body (0.35 around its centre).
    const double arrowFlight = (2.2 - 0.3 - 0.1 - 0.35) / 12.0;
    for (const Case& c : {Case{HeroType::Barbarian, 1.0f, 0.0}, Case{HeroType::Sword, 1.0f, 0.0},
                          Case{HeroType::Assasin, 1.0f, 0.0}, Case{HeroType::Mage, 4.0f, 0.0},
                          Case{HeroType::Archer, 2.2f, arrowFlight}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Hero* hero = ReadyHero(c.type, {0, 0, 0});
        Enemy* enemy = Dummy({c.distance, 0.3f, 0}, 100);  // four blows of 30; a little higher than the hero
        HitLog hits(enemy);
        Run(5.0f, &hits);

        EXPECT_EQ(hits.losses, (std::vector<int>{30, 30, 30, 10}));
        ASSERT_EQ(blows->times.size(), 4u);  // none after the kill
        for (std::size_t i = 0; i < hits.times.size(); ++i)
            EXPECT_NEAR(hits.times[i] - blows->times[i], c.delay, kFrame) << "hit " << i;
        for (std::size_t i = 1; i < blows->times.size(); ++i) {
            const double period = blows->times[i] - blows->times[i - 1];
            EXPECT_GT(period, TestRig::ClipTime + 0.2);
            EXPECT_LE(period, TestRig::ClipTime + 0.2 + 3 * kFrame);
        }
        EXPECT_EQ(State(hero), AiState::Idle);
        EXPECT_FALSE(hero->crtAtk);
        // Facing the target on the ground plane: +x, level.
        const Platform::Vector3 forward = hero->GetTransform()->Forward();
        EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
        EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
        Platform::DestroyImmediate(hero->GetSceneObject());
        Platform::DestroyImmediate(enemy->GetSceneObject());
    }
}

// The damage of an arrow is the attack at its release; it flies on past what it missed and past heroes and
// goes 4 s after its first frame.
TEST_F(FightFixture, ArrowsKeepTheirDamageAndFlyStraight) {
    Hero* archer = ReadyHero(HeroType::Archer);
    Hero* friendAhead = MakeHero(HeroType::Sword, {1.2f, 0, 0});  // on the arrow's way
    engine.Frame(kStep);
    friendAhead->SetInfo();
    Enemy* enemy = Dummy({4.0f, 0, 0}, 1000);
    HitLog hits(enemy);
    // The first release, then a power-up between the release and the hit.
    while (blows->times.empty()) {
        engine.Frame(kStep);
        hits.Frame();
    }
    archer->SetPowerUp();
    Run(1.5f, &hits);
    ASSERT_GE(hits.losses.size(), 2u);
    EXPECT_EQ(hits.losses[0], 30);  // released before the power-up
    EXPECT_EQ(hits.losses[1], 37);  // released during it
    EXPECT_EQ(friendAhead->Hp, 100);

    // A release at a dummy that then steps aside: the arrow keeps its line and is gone 4 s later.
    const std::size_t released = blows->times.size();
    while (blows->times.size() == released) engine.Frame(kStep);
    enemy->GetTransform()->SetPosition({4.0f, 0, 3.0f});
    std::vector<HeroArrow*> arrows;
    const auto collect = [&] {
        arrows.clear();
        for (Platform::SceneObject* o : engine.Roots())
            if (auto* a = o->GetComponent<HeroArrow>()) arrows.push_back(a);
    };
    collect();
    ASSERT_EQ(arrows.size(), 1u);
    const Platform::Ref<Platform::SceneObject> arrow(arrows[0]->GetSceneObject());
    const int before = enemy->Hp;
    archer->GetSceneObject()->SetActive(false);  // no more arrows
    Run(1.0f);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(enemy->Hp, before);
    const Platform::Vector3 at = arrow->GetTransform()->Position();
    EXPECT_NEAR(at.z, 0.0f, 0.05f);  // not steered after the dummy
    EXPECT_GT(at.x, 8.0f);
    Run(3.1f);
    EXPECT_FALSE(arrow);
}

// A strike deals its damage at once, bolts for 0.3 s, shakes a soldier; after the boss's death the mage's
// lightning object is inactive and strikes neither bolt nor hurt.
TEST_F(FightFixture, LightningStrikesAtOnceAndStopsWithTheBoss) {
    Hero* mage = ReadyHero(HeroType::Mage);
    auto* events = mage->animalAnimator->GetComponent<HeroAttackEvent>();
    LightningController* lightning = events->lightningController.Get();
    Platform::LightningBolt* bolt = lightning->lightning.Get();
    ASSERT_NE(bolt, nullptr);
    EXPECT_TRUE(bolt->manualMode);
    Enemy* enemy = Dummy({3.0f, 0, 0}, 1000);
    while (blows->times.empty()) engine.Frame(kStep);
    EXPECT_EQ(enemy->Hp, 970);  // in the frame of the event
    EXPECT_FALSE(bolt->manualMode);
    EXPECT_EQ(bolt->destination.Get(), enemy->centerTrans->GetSceneObject());
    EXPECT_EQ(bolt->source.Get(), events->posFire->GetSceneObject());
    Run(0.1f);
    EXPECT_GT(glm::degrees(glm::angle(enemy->GetTransform()->Rotation())), 0.01f);  // shaken
    Run(0.25f);
    EXPECT_TRUE(bolt->manualMode);  // 0.3 s are over

    // A disabled receiver no longer listens: its lightning stays.
    BlowLog* mageBlows = blows;
    Hero* other = ReadyHero(HeroType::Mage, {0, 0, -6});
    auto* otherEvents = other->animalAnimator->GetComponent<HeroAttackEvent>();
    otherEvents->SetEnabled(false);
    EventManager::Instance().Raise(BossDieEvent());
    EXPECT_FALSE(lightning->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(otherEvents->lightningController->GetSceneObject()->ActiveSelf());
    Platform::DestroyImmediate(other->GetSceneObject());
    const int before = enemy->Hp;
    quiet.Clear();
    Run(2.0f);
    EXPECT_GE(mageBlows->times.size(), 3u);  // the mage still swings
    EXPECT_EQ(enemy->Hp, before);
    EXPECT_TRUE(quiet.Texts(Platform::LogLevel::Error).empty());
}

TEST_F(FightFixture, RangedEventsNeedARangedHeroAndALiveTarget) {
    const auto arrows = [&] {
        int n = 0;
        for (Platform::SceneObject* o : engine.Roots()) n += o->GetComponent<HeroArrow>() != nullptr;
        return n;
    };
    Hero* barbarian = ReadyHero(HeroType::Barbarian);
    Hero* archer = ReadyHero(HeroType::Archer, {0, 0, 3});
    Enemy* enemy = Dummy({1.0f, 0, 0}, 1000);
    barbarian->targetAtk = enemy;
    barbarian->animalAnimator->GetComponent<HeroAttackEvent>()->OnRangeAttack();  // a melee clip calling it
    EXPECT_EQ(enemy->Hp, 1000);
    auto* archerEvents = archer->animalAnimator->GetComponent<HeroAttackEvent>();
    archer->targetAtk = nullptr;
    archerEvents->OnRangeAttack();
    EXPECT_EQ(arrows(), 0);
    archer->targetAtk = enemy;
    quiet.Clear();
    archerEvents->OnRangeAttack();
    for (auto& l : quiet.Lines()) ADD_FAILURE() << l.text;
    EXPECT_EQ(arrows(), 1);
    Platform::DestroyImmediate(enemy->GetSceneObject());  // gone
    archerEvents->OnRangeAttack();
    barbarian->animalAnimator->GetComponent<HeroAttackEvent>()->OnMeleeAttack();
    EXPECT_EQ(arrows(), 1);
}

// Power-ups on the shared row: every SetPowerUp adds its bonus, and whatever a hero added is taken off
// once, however its power-up ends.
TEST_F(FightFixture, PowerUpBonusesComeOffOnceHoweverThePowerUpEnds) {
    HeroData& row = data.heroDatas.heroDatas[3];
    Hero* first = ReadyHero(HeroType::Mage, {-3, 0, 0});
    Hero* second = ReadyHero(HeroType::Mage, {3, 0, 0});
    first->SetPowerUp();
    Run(1.0f);
    EXPECT_FLOAT_EQ(first->GetTransform()->LocalScale().x, 3.5f);  // the start's tween
    first->SetPowerUp();  // during the running one: a second bonus, the same end
    second->SetPowerUp();
    EXPECT_EQ(row.ATK, 30 + 21);
    EXPECT_EQ(first->Hp, 100 + 22);
    // The first ends on the first frame past 5 s, with both its bonuses; the hit points stay.
    Run(4.0f - kStep);
    EXPECT_TRUE(first->IsPowerUp);
    Run(2 * kStep);
    EXPECT_FALSE(first->IsPowerUp);
    EXPECT_EQ(row.ATK, 30 + 7);
    EXPECT_EQ(first->Hp, 122);
    Run(0.4f);
    EXPECT_FLOAT_EQ(first->GetTransform()->LocalScale().x, 2.0f);  // the end's tween
    // Death ends the second one at once.
    second->TakeDame(1000);
    EXPECT_EQ(row.ATK, 30);
    Run(6.0f);
    EXPECT_EQ(row.ATK, 30);

    // Destroyed with its level (the next level replaces it): the bonus goes with it; the next level's
    // heroes start from the data value.
    first->SetPowerUp();
    first->SetPowerUp();
    EXPECT_EQ(row.ATK, 44);
    Platform::Destroy(level);
    engine.Frame(kStep);
    EXPECT_EQ(row.ATK, 30);
    data.gameConfig.HpReagain = 5;
    EventManager::Instance().Raise(UsedBoosterEvent(BoosterType::RestoreHp));  // reaches no destroyed hero
    level = engine.CreateObject("Level 2");
    Hero* next = ReadyHero(HeroType::Mage);
    EXPECT_EQ(next->heroData, &row);
    EXPECT_EQ(row.ATK, 30);
    for (const HeroData& r : data.heroDatas.heroDatas) EXPECT_EQ(r.ATK, 30);
}

// Death in the middle of things: while attacking (the blows stop), mid-walk (the agent stops where it is),
// powered up (above). The HeroDieEvent is raised before the collider goes off and before the ragdoll.
TEST_F(FightFixture, DyingStopsTheAttackAndTheWalk) {
    struct Seen {
        Hero* hero = nullptr;
        int deaths = 0;
        bool colliderOn = false, ragdoll = false;
        void On(const HeroDieEvent&) {
            ++deaths;
            colliderOn = hero->GetComponent<Platform::CapsuleCollider>()->Enabled();
            ragdoll = hero->GetComponent<RagdollToggle>()->IsRagdoll();
        }
    } seen;
    EventManager::Instance().AddListener(&seen, &Seen::On);
    Platform::MeshRenderer* renderer = nullptr;
    Hero* fighter = ReadyHero(HeroType::Sword, {0, 0, 0}, [&](Hero& h) {
        renderer = engine.CreateObject("Mesh", h.GetTransform())->AddComponent<Platform::MeshRenderer>();
        renderer->SetMaterials(std::vector<Platform::AssetRef<Platform::Material>>(2));
    });
    seen.hero = fighter;
    Enemy* enemy = Dummy({1.0f, 0, 0}, 1000);
    while (enemy->Hp == 1000) engine.Frame(kStep);
    ASSERT_EQ(State(fighter), AiState::Attack);
    fighter->TakeDame(1000);
    fighter->TakeDame(1000);  // already dead: nothing
    EXPECT_EQ(seen.deaths, 1);
    EXPECT_TRUE(seen.colliderOn);
    EXPECT_FALSE(seen.ragdoll);
    EXPECT_FALSE(fighter->GetComponent<Platform::CapsuleCollider>()->Enabled());
    EXPECT_FALSE(fighter->crtAtk);
    for (const auto& slot : renderer->Materials())
        EXPECT_EQ(slot.Shared(), data.gameConfig.heroDieMats[0].Shared());
    const int left = enemy->Hp;
    Run(2.0f);
    EXPECT_EQ(enemy->Hp, left);
    EventManager::Instance().RemoveListener(&seen, &Seen::On);

    // Mid-walk.
    Platform::SceneObject* ground = engine.CreateObject("Plane", level->GetTransform());
    ground->GetTransform()->SetPosition({0, -0.25f, 0});
    ground->AddComponent<Platform::NavMeshSource>()->size = {30, 0.5f, 30};
    ASSERT_TRUE(engine.Service<Platform::NavMesh>().Build(*level));
    Hero* walker = ReadyHero(HeroType::Assasin, {-8, 0, -8});
    walker->MoveTo({8, 0, 8});
    walker->AiBehaviour()->ChangeState(AiState::Move);
    Run(1.0f);
    const Platform::Vector3 start(-8, 0, -8);
    ASSERT_GT(glm::length(walker->GetTransform()->Position() - start), 1.0f);
    walker->TakeDame(1000);
    const Platform::Vector3 fell = walker->GetTransform()->Position();
    Run(2.0f);
    EXPECT_LT(glm::length(walker->GetTransform()->Position() - fell), 0.05f);
    EXPECT_FALSE(walker->isOnTarget);
    EXPECT_EQ(State(walker), AiState::Move);  // stopped, not changed
    const Platform::Ref<Platform::SceneObject> body(walker->GetSceneObject());
    Run(1.6f);
    EXPECT_FALSE(body);
}

// The stroke rules the AI: a stroke during an attack moves at once (routine stopped, target dropped, agent
// released) and enemies in reach do not stop the walk; a second stroke only changes the destination; after
// the arrival an enemy in reach is attacked at the next check, within about 0.2 s.
TEST_F(FightFixture, StrokesInterruptAttacksAndArrivalResumesThem) {
    Platform::SceneObject* ground = engine.CreateObject("Plane", level->GetTransform());
    ground->GetTransform()->SetPosition({0, -0.25f, 0});
    ground->AddComponent<Platform::NavMeshSource>()->size = {20, 0.5f, 20};
    ASSERT_TRUE(engine.Service<Platform::NavMesh>().Build(*level));
    Hero* hero = ReadyHero(HeroType::Sword, {0, 0, 0});
    Enemy* enemy = Dummy({1.0f, 0, 0}, 100000);
    while (State(hero) != AiState::Attack) engine.Frame(kStep);
    ASSERT_TRUE(hero->crtAtk);
    hero->MoveTo({0, 0, 3});
    hero->AiBehaviour()->ChangeState(AiState::Move);
    EXPECT_FALSE(hero->crtAtk);
    EXPECT_EQ(hero->targetAtk.Get(), nullptr);
    EXPECT_TRUE(hero->Finder()->canMove);
    Run(0.3f);
    hero->MoveTo({1.0f, 0, 1.0f});  // past the enemy, within its reach
    hero->AiBehaviour()->ChangeState(AiState::Move);
    EXPECT_EQ(State(hero), AiState::Move);
    int frames = 0;
    while (!hero->isOnTarget && frames < 600) {
        engine.Frame(kStep);
        ++frames;
        EXPECT_NE(State(hero), AiState::Attack);
    }
    ASSERT_TRUE(hero->isOnTarget);
    EXPECT_EQ(State(hero), AiState::Idle);
    int wait = 0;
    while (State(hero) != AiState::Attack && wait < 60) {
        engine.Frame(kStep);
        ++wait;
    }
    EXPECT_LE(static_cast<float>(wait) * kStep, 0.2f + kFrame);
    EXPECT_EQ(hero->targetAtk.Get(), enemy);

    // The win: from the attack to idle, the agent held, the "Win" clip a second later.
    hero->SetAnimatorSpeed(0.5f);
    hero->SetWin();
    EXPECT_EQ(State(hero), AiState::Idle);
    EXPECT_FALSE(hero->crtAtk);
    EXPECT_FALSE(hero->Finder()->canMove);
    EXPECT_FLOAT_EQ(hero->animalAnimator->speed, 1.0f);
    Run(0.9f);
    EXPECT_FALSE(hero->animalAnimator->IsInState("Win"));
    Run(0.2f);
    EXPECT_TRUE(hero->animalAnimator->IsInState("Win"));
}

// One stroke, one arrival: the hero walks the stroke and the end of its path switches it to idle once, stops
// the trail and hides the marker.
TEST_F(FightFixture, AWalkArrivesOnce) {
    Platform::SceneObject* ground = engine.CreateObject("Plane", level->GetTransform());
    ground->GetTransform()->SetPosition({0, -0.25f, 0});
    ground->AddComponent<Platform::NavMeshSource>()->size = {20, 0.5f, 20};
    ASSERT_TRUE(engine.Service<Platform::NavMesh>().Build(*level));
    Hero* hero = ReadyHero(HeroType::Barbarian, {-6, 0, -6});
    Platform::SceneObject* marker = engine.CreateObject("marker");
    hero->targetPlace = marker;
    int reports = 0;
    const auto inner = hero->Finder()->_OnTargetReached;
    hero->Finder()->_OnTargetReached = [&] {
        ++reports;
        inner();
    };
    hero->MoveTo({5, 0, 4});
    hero->AiBehaviour()->ChangeState(AiState::Move);
    int arrivals = 0;
    AiState last = State(hero);
    for (int i = 0; i < 600; ++i) {
        engine.Frame(kStep);
        if (State(hero) == AiState::Idle && last == AiState::Move) ++arrivals;
        last = State(hero);
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_GE(reports, 1);
    EXPECT_TRUE(hero->isOnTarget);
    EXPECT_FALSE(marker->ActiveSelf());
    const Platform::Vector3 at = hero->GetTransform()->Position();
    EXPECT_LT(glm::length(Platform::Vector2(at.x - 5, at.z - 4)), 0.5f);
    // A second report of the same end changes nothing.
    hero->AiBehaviour()->ChangeState(AiState::Attack);
    hero->OnTargetReached();
    EXPECT_EQ(State(hero), AiState::Attack);
}

// Where the hero's effects appear: the blood of a hit that leaves hit points (none for the lethal one), the
// death puff, the restore glow, the power-up glow.
TEST_F(FightFixture, EffectsAppearWhereTheHeroIs) {
    RegisterEffectsComponents();
    engine.CreateObject("Pools")->AddComponent<Nimbra::Core::Runtime::Pool::FastPoolManager>();
    data.objectPooler.effects.assign(8, nullptr);
    for (int t = 1; t < 8; ++t) {
        Platform::SceneObject* fx = engine.CreateTemplateObject("fx " + std::to_string(t));
        auto* effect = fx->AddComponent<Effect>();
        effect->effectType = static_cast<EffectType>(t);
        effect->time = 10.0f;
        data.objectPooler.effects[static_cast<std::size_t>(t)] = fx;
    }
    data.gameConfig.HpReagain = 5;
    const auto shown = [&](EffectType type) {
        std::vector<Platform::Transform*> out;
        for (Platform::SceneObject* o : engine.Roots())
            if (auto* e = o->GetComponent<Effect>(); e != nullptr && e->effectType == type && o->ActiveSelf())
                out.push_back(o->GetTransform());
        return out;
    };
    Hero* hero = ReadyHero(HeroType::Barbarian, {2, 0, 3});  // 100 hit points, centre 1 up
    const Platform::Vector3 center(2, 1, 3);
    const auto near = [](const Platform::Vector3& a, const Platform::Vector3& b) {
        return glm::length(a - b) < 1e-4f;
    };
    hero->TakeDame(99);
    ASSERT_EQ(shown(EffectType::Blood).size(), 1u);
    EXPECT_TRUE(near(shown(EffectType::Blood)[0]->Position(), center + Platform::Vector3(0, 0.1f, -0.1f)));
    EXPECT_TRUE(near(shown(EffectType::Blood)[0]->LocalScale(), Platform::Vector3(0.3f)));
    EventManager::Instance().Raise(UsedBoosterEvent(BoosterType::RestoreHp));
    EXPECT_EQ(hero->Hp, 6);
    ASSERT_EQ(shown(EffectType::HpReduce).size(), 1u);
    EXPECT_TRUE(near(shown(EffectType::HpReduce)[0]->Position(), center + Platform::Vector3(0, 1.0f / 3, 0)));
    hero->SetPowerUp();
    ASSERT_EQ(shown(EffectType::PowerUp).size(), 1u);
    EXPECT_TRUE(near(shown(EffectType::PowerUp)[0]->Position(), Platform::Vector3(2, 1.0f / 3, 3)));
    hero->TakeDame(hero->Hp);
    EXPECT_EQ(shown(EffectType::Blood).size(), 1u);  // no blood for the lethal hit
    ASSERT_EQ(shown(EffectType::HeroDie).size(), 1u);
    const Platform::Transform* puff = shown(EffectType::HeroDie)[0];
    EXPECT_TRUE(near(puff->Position(), center + Platform::Vector3(0, 0.2f, 0)));
    Platform::Transform* turned = engine.CreateObject("turned")->GetTransform();
    turned->SetLocalEulerAngles({-90, 0, 0});
    EXPECT_TRUE(near(puff->Up(), turned->Up()));
    EXPECT_NEAR(std::abs(puff->Up().z), 1.0f, 1e-4f);  // lying on its back
}

// A template the level cannot set a hero up from is refused with one line naming the field.
TEST_F(FightFixture, CheckSetupNamesTheMissingPart) {
    struct Case {
        const char* name;
        HeroType type;
        std::function<void(Hero&)> breakIt;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"complete", HeroType::Mage, [](Hero&) {}, ""},
        {"no kind", HeroType::None, [](Hero&) {}, "Hero.heroType: expected one of the five kinds, found 0"},
        {"kind 6", static_cast<HeroType>(6), [](Hero&) {},
         "Hero.heroType: expected one of the five kinds, found 6"},
        {"no sensor", HeroType::Sword, [](Hero& h) { h.atkSensor = nullptr; },
         "Hero.atkSensor: expected a RangeSensor, found none"},
        {"no agent", HeroType::Sword, [](Hero& h) { h.pathFinder = nullptr; },
         "Hero.pathFinder: expected a PathFinder, found none"},
        {"no animator", HeroType::Sword, [](Hero& h) { h.animalAnimator = nullptr; },
         "Hero.animalAnimator: expected an Animator, found none"},
        {"no ragdoll", HeroType::Sword,
         [](Hero& h) { Platform::DestroyImmediate(h.GetComponent<RagdollToggle>()); },
         "Hero.ragdollToggle: expected a RagdollToggle on the hero's object, found none"},
        {"no attack events", HeroType::Sword,
         [](Hero& h) { Platform::DestroyImmediate(h.animalAnimator->GetComponent<HeroAttackEvent>()); },
         "Hero.animalAnimator: expected a HeroAttackEvent on the animator's object, found none"},
        {"archer without posFire", HeroType::Archer,
         [](Hero& h) { h.animalAnimator->GetComponent<HeroAttackEvent>()->posFire = nullptr; },
         "HeroAttackEvent.posFire: expected the fire point of a ranged hero, found none"},
        {"mage without lightning", HeroType::Mage,
         [](Hero& h) { h.animalAnimator->GetComponent<HeroAttackEvent>()->lightningController = nullptr; },
         "HeroAttackEvent.lightningController: expected a LightningController, found none"},
        {"lightning without a bolt", HeroType::Mage,
         [](Hero& h) {
             auto* c = h.animalAnimator->GetComponent<HeroAttackEvent>()->lightningController.Get();
             Platform::DestroyImmediate(c->GetComponent<Platform::LightningBolt>());
         },
         "LightningController.lightning: expected a LightningBolt on its object, found none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::SceneObject* o = engine.CreateTemplateObject(c.name);
        Hero* hero = o->AddComponent<Hero>();
        hero->heroType = c.type;
        TestRig::AddParts(*hero, TestRig::Dormant(engine));
        c.breakIt(*hero);
        std::string problem;
        EXPECT_EQ(hero->CheckSetup(problem), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
    }
    // The game data's part.
    Platform::SceneObject* o = engine.CreateTemplateObject("plain");
    Hero* hero = o->AddComponent<Hero>();
    hero->heroType = HeroType::Sword;
    TestRig::AddParts(*hero, TestRig::Dormant(engine));
    data.gameConfig.heroDieMats.clear();
    std::string problem;
    EXPECT_FALSE(hero->CheckSetup(problem));
    EXPECT_EQ(problem, "GameConfig.heroDieMats: expected one material or more, found none");
}

// The shipped templates fight: each kind, made from its template with the shipped game data, kills a dummy
// soldier in its reach; the archer with arrows of the shipped arrow template, the mage with bolts.
TEST(ShippedHeroes, EachKindKillsADummy) {
    Platform::LogCapture log;
    RegisterGameComponents();
    Platform::ProjectSettings::Load();
    Platform::Time::Reset();
    Platform::Engine engine;
    GameData data;
    ASSERT_TRUE(GameDataFile::Load(GameDataFile::DefaultAsset, data));
    struct Published {  // until the end of the test, however it ends
        explicit Published(GameData* d) { GameData::SetCurrent(d); }
        ~Published() { GameData::SetCurrent(nullptr); }
    } published(&data);
    engine.CreateObject("Pools")->AddComponent<Nimbra::Core::Runtime::Pool::FastPoolManager>();
    struct Case {
        const char* name;
        HeroType type;
        float reach;
    };
    for (const Case& c :
         {Case{"heroes/barbarian", HeroType::Barbarian, 1.2f}, Case{"heroes/swordman", HeroType::Sword, 1.2f},
          Case{"heroes/archer", HeroType::Archer, 4.0f}, Case{"heroes/mage", HeroType::Mage, 3.5f},
          Case{"heroes/assasin", HeroType::Assasin, 1.0f}}) {
        SCOPED_TRACE(c.name);
        Platform::SceneObject* prefab = Platform::Resources::Load(c.name);
        ASSERT_NE(prefab, nullptr);
        Platform::SceneObject* o = engine.Instantiate(prefab, {0, 0, 0}, Platform::Quaternion(1, 0, 0, 0));
        Hero* hero = o->GetComponent<Hero>();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->heroType, c.type);
        std::string problem;
        EXPECT_TRUE(hero->CheckSetup(problem)) << problem;
        Enemy* enemy = TestRig::AddDummyEnemy(engine, "dummy", {c.reach, 0, 0}, nullptr);
        engine.Frame(kStep);
        enemy->Hp = 3 * data.heroDatas.Find(c.type)->ATK;
        hero->SetInfo();
        int arrows = 0;
        std::uint32_t bolts = 0;
        for (int i = 0; i < 900 && enemy->Hp > 0; ++i) {
            engine.Frame(kStep);
            for (Platform::SceneObject* r : engine.Roots()) arrows += r->GetComponent<HeroArrow>() != nullptr;
        }
        EXPECT_EQ(enemy->Hp, 0);
        if (const auto* events = hero->animalAnimator->GetComponent<HeroAttackEvent>();
            events != nullptr && events->lightningController)
            bolts = events->lightningController->lightning->BoltCount();
        EXPECT_EQ(arrows > 0, c.type == HeroType::Archer);
        EXPECT_EQ(bolts > 0, c.type == HeroType::Mage);
        Platform::DestroyImmediate(o);
        Platform::DestroyImmediate(enemy->GetSceneObject());
    }
}

}  // namespace
}  // namespace Trailblade
