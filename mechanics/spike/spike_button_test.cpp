#include "mechanics/spike/spike_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/data/game_data.h"
#include "mechanics/spike/spike_components.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/components/engine_components.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween_manager.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"

namespace Trailblade {
namespace {

using namespace Platform;

constexpr float kStep = 1.0f / 60.0f;

// A floor, a spike button at the origin (plate, trigger volume) and a row of three spikes at z = 3, each a
// blade over a box trigger volume; units are kinematic capsules, heroes tagged "Player" and walking on the
// navmesh, enemies on the layer "Enemy". Plate materials On and Off as the game's data gives them.
class SpikeTrapTest : public ::testing::Test {
protected:
    SpikeTrapTest() {
        RegisterEngineComponents();
        RegisterSpikeComponents();
        EXPECT_TRUE(ProjectSettings::Load());  // layer names
        data.gameConfig.On.Load("game/plate_on");
        data.gameConfig.Off.Load("game/plate_off");
        GameData::SetCurrent(&data);
        MakeTrap();
    }
    ~SpikeTrapTest() override { GameData::SetCurrent(nullptr); }

    // A new level with the trap, in place of the last one.
    void MakeTrap() {
        if (root != nullptr) engine.DestroyImmediate(root);
        root = engine.CreateObject("Level");
        SceneObject* floor = engine.CreateObject("Plane", root->GetTransform());
        floor->GetTransform()->SetPosition({0, -0.25f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({16, 0.5f, 16});

        SceneObject* o = engine.CreateObject("Spike Button", root->GetTransform());
        BoxCollider* pad = o->AddComponent<BoxCollider>();
        pad->SetTrigger(true);
        pad->SetSize({1.2f, 0.4f, 1.2f});
        pad->SetCenter({0, 0.2f, 0});
        button = o->AddComponent<SpikeButton>();
        plate = engine.CreateObject("Plate", o->GetTransform())->GetTransform();
        plate->SetLocalPosition({0, 0.05f, 0});
        plate->GetSceneObject()->AddComponent<MeshRenderer>();
        spikes = engine.CreateObject("Spikes", o->GetTransform())->GetTransform();
        spikes->SetLocalPosition({0, 0, 3});
        for (int i = 0; i < 3; ++i) AddSpike({static_cast<float>(i - 1), 0, 0});
        button->spikeModel = plate;
        button->spikeParent = spikes;
        EXPECT_TRUE(engine.Service<NavMesh>().Build(*root));
    }

    Spike* AddSpike(const Vector3& local) {
        SceneObject* o = engine.CreateObject("Spike", spikes);
        o->GetTransform()->SetLocalPosition(local);
        BoxCollider* volume = o->AddComponent<BoxCollider>();
        volume->SetTrigger(true);
        volume->SetSize({0.8f, 0.6f, 0.8f});
        volume->SetCenter({0, 0.3f, 0});
        Spike* spike = o->AddComponent<Spike>();
        spike->spikeTrans = engine.CreateObject("Blade", o->GetTransform())->GetTransform();
        spike->spikeTrans->SetLocalPosition({0, 0.25f, 0});
        return spike;
    }
    SceneObject* Unit(const char* name, const Vector3& at) {
        SceneObject* o = engine.CreateObject(name, root->GetTransform());
        o->GetTransform()->SetPosition(at);
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        CapsuleCollider* body = o->AddComponent<CapsuleCollider>();
        body->SetRadius(0.3f);
        body->SetHeight(1.6f);
        body->SetCenter({0, 0.8f, 0});
        return o;
    }
    Hero* AddHero(const Vector3& at) {
        SceneObject* o = Unit("Hero", at);
        o->SetTag("Player");
        o->SetLayer(Layers::NameToLayer("Hero"));
        o->AddComponent<PathAgent>()->radius = 0.3f;
        Hero* hero = o->AddComponent<Hero>();
        hero->Hp = 500;
        return hero;
    }
    Enemy* AddEnemy(const Vector3& at) {
        SceneObject* o = Unit("Enemy", at);
        o->SetTag("Enemy");
        o->SetLayer(Layers::NameToLayer("Enemy"));
        Enemy* enemy = o->AddComponent<Enemy>();
        enemy->Hp = 500;
        return enemy;
    }
    // Sends the hero to `to` and runs frames until it is there.
    void Walk(Hero* hero, const Vector3& to) {
        PathAgent* agent = hero->GetComponent<PathAgent>();
        agent->destination = to;
        ASSERT_TRUE(RunUntil([&] { return agent->ReachedEndOfPath(); }))
            << "walking to " << to.x << ", " << to.z;
    }
    // A fresh contact: onto the plate from beside it, then back off.
    void Step(SceneObject* unit) {
        unit->GetTransform()->SetPosition({0, 0, 0});
        Run(2);
        unit->GetTransform()->SetPosition({-4, 0, 0});
        Run(1);
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.Frame(kStep);
            if (done()) return true;
        }
        return false;
    }
    void Run(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kStep);
        frames += count;
    }
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds / kStep + 0.5f)); }
    float BladeHeight(int i) const { return button->skipes[i]->spikeTrans->Position().y; }
    float VolumeCenter(int i) const { return button->skipes[i]->Volume()->Center().y; }
    const Material* PlateMaterial() const {
        return plate->GetSceneObject()->GetComponent<MeshRenderer>()->GetMaterial(0);
    }

    Engine engine;
    GameData data;
    SceneObject* root = nullptr;
    SpikeButton* button = nullptr;
    Transform* plate = nullptr;
    Transform* spikes = nullptr;
    int frames = 0;  // run by Run()
};

// The whole cycle on a walking hero: over the plate the spikes sink (harmless to an enemy standing on them),
// back over it after the lock-out they rise and kill the enemy there, while the hero, off the spikes, lives.
TEST_F(SpikeTrapTest, AHeroOnThePlateLowersTheSpikesAndRaisesThemOnAnEnemyNotOnTheHero) {
    Hero* hero = AddHero({0, 0, -4});
    Run(2);
    ASSERT_EQ(button->skipes.size(), 3u);
    EXPECT_TRUE(button->IsOn);
    EXPECT_FLOAT_EQ(BladeHeight(0), 0.25f);

    Walk(hero, {0, 0, 0});
    EXPECT_FALSE(button->IsOn);  // a fresh button starts on: the first press lowers
    EXPECT_EQ(PlateMaterial(), data.gameConfig.Off.Get());
    Run(20);  // the tweens are over
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(BladeHeight(i), 0.25f - 0.35f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(VolumeCenter(i), 0.3f - 3.0f) << i;
    }
    EXPECT_NEAR(plate->Position().y, 0.05f - 0.1f, 1e-4f);

    Enemy* enemy = AddEnemy({0, 0, 3});  // on the middle spike
    Walk(hero, {3, 0, 0});
    RunSeconds(4.0f);
    EXPECT_EQ(enemy->Hp, 500);

    Walk(hero, {0, 0, 0});
    EXPECT_TRUE(button->IsOn);
    EXPECT_EQ(PlateMaterial(), data.gameConfig.On.Get());
    Run(20);
    EXPECT_EQ(enemy->Hp, 0);
    EXPECT_TRUE(hero->IsAlive());
    EXPECT_EQ(hero->Hp, 500);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(BladeHeight(i), 0.25f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(VolumeCenter(i), 0.3f) << i;
    }
    EXPECT_NEAR(plate->Position().y, 0.05f, 1e-4f);
}

// Raised spikes kill whatever hero or enemy walks in; other objects and lowered spikes touch no one.
TEST_F(SpikeTrapTest, RaisedSpikesKillHeroesAndEnemiesThatEnterThem) {
    Hero* hero = AddHero({-4, 0, 3});
    Enemy* enemy = AddEnemy({4, 0, 3});
    SceneObject* crate = Unit("Crate", {0, 0, 5});
    Run(2);
    hero->GetTransform()->SetPosition({-1, 0, 3});
    hero->GetComponent<PathAgent>()->Warp({-1, 0, 3});
    enemy->GetTransform()->SetPosition({1, 0, 3});
    crate->GetTransform()->SetPosition({0, 0, 3});
    Run(2);
    EXPECT_EQ(hero->Hp, 0);
    EXPECT_FALSE(hero->IsAlive());
    EXPECT_EQ(enemy->Hp, 0);
}

// A press holds the button for 4 seconds: contacts meanwhile are dropped, not queued; one after it counts.
TEST_F(SpikeTrapTest, ASecondStepWithinTheLockOutIsIgnoredAndOneAfterItCounts) {
    struct Case {
        const char* what;
        std::vector<float> stepsAt;  // seconds after the first press
        bool raisedAfter;
    };
    const Case cases[] = {
        {"five heroes over it within 4 s lower the spikes once", {0.5f, 1.0f, 2.0f, 3.0f, 3.8f}, false},
        {"a step 5 s later raises them", {5.0f}, true},
        {"ignored at 2 s, counted at 5 s", {2.0f, 5.0f}, true},
        {"two steps after the lock-out: up again, then the second is locked out", {4.2f, 5.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeTrap();
        Hero* hero = AddHero({-4, 0, 0});
        Run(1);
        Step(hero->GetSceneObject());
        ASSERT_FALSE(button->IsOn);
        const int pressed = frames - 2;  // the press came with the frame after stepping on
        for (float t : c.stepsAt) {
            Run(static_cast<int>(t / kStep + 0.5f) - (frames - pressed));
            Step(hero->GetSceneObject());
        }
        RunSeconds(0.5f);
        EXPECT_EQ(button->IsOn, c.raisedAfter);
        EXPECT_NEAR(BladeHeight(1), c.raisedAfter ? 0.25f : -0.1f, 1e-4f);
        EXPECT_FLOAT_EQ(VolumeCenter(1), c.raisedAfter ? 0.3f : -2.7f);
    }
}

// Only heroes press; a trap with no spikes still works its plate.
TEST_F(SpikeTrapTest, EnemiesNeverPressAndASpikelessButtonStillToggles) {
    Enemy* enemy = AddEnemy({-4, 0, 0});
    Run(1);
    Step(enemy->GetSceneObject());
    EXPECT_TRUE(button->IsOn);
    EXPECT_FALSE(button->IsLocked());

    engine.DestroyImmediate(spikes->GetSceneObject());
    button->spikeParent = engine.CreateObject("Empty", button->GetTransform())->GetTransform();
    std::string problem;
    EXPECT_TRUE(button->CheckSetup(problem)) << problem;
    button->Start();  // collected again from the empty parent
    Hero* hero = AddHero({-4, 0, 0});
    Run(1);
    Step(hero->GetSceneObject());
    EXPECT_FALSE(button->IsOn);
    EXPECT_EQ(PlateMaterial(), data.gameConfig.Off.Get());
    RunSeconds(4.2f);
    Step(hero->GetSceneObject());
    EXPECT_TRUE(button->IsOn);
    EXPECT_EQ(PlateMaterial(), data.gameConfig.On.Get());
}

// A level replaced while a hero stands on the plate mid-press: nothing of the button runs on.
TEST_F(SpikeTrapTest, ReplacingTheLevelMidPressLeavesNothingRunning) {
    Hero* hero = AddHero({-4, 0, 0});
    Run(1);
    hero->GetTransform()->SetPosition({0, 0, 0});
    Run(3);
    ASSERT_TRUE(button->IsLocked());
    TweenManager& tweens = engine.Service<TweenManager>();
    ASSERT_GT(tweens.ActiveCount(), 0);
    const std::size_t routines = engine.Routines().RunningCount();
    LogCapture log;
    engine.Destroy(root);  // at the end of the frame, as the battle controller does
    engine.Frame(kStep);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_LT(engine.Routines().RunningCount(), routines);
    RunSeconds(5.0f);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error).front();
}

// Deactivated mid-press (a level switching its mechanisms off), the button ends in the pose it was going
// to and is free at once when switched on again.
TEST_F(SpikeTrapTest, SwitchedOffMidPressItSettlesAndComesBackFree) {
    Hero* hero = AddHero({-4, 0, 0});
    Run(1);
    Step(hero->GetSceneObject());
    button->GetSceneObject()->SetActive(false);
    EXPECT_NEAR(BladeHeight(0), -0.1f, 1e-4f);
    EXPECT_NEAR(plate->Position().y, -0.05f, 1e-4f);
    button->GetSceneObject()->SetActive(true);
    EXPECT_FALSE(button->IsLocked());
    Run(1);
    Step(hero->GetSceneObject());
    EXPECT_TRUE(button->IsOn);
}

// What a level refuses before it is made: each fault is one line naming the field.
TEST_F(SpikeTrapTest, CheckSetupNamesTheFirstFault) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::string problem;  // empty: accepted
    };
    const Case cases[] = {
        {"whole", [] {}, ""},
        {"no plate", [&] { button->spikeModel = nullptr; },
         "SpikeButton.spikeModel: expected the plate's node, found none"},
        {"plate without a renderer",
         [&] { engine.DestroyImmediate(plate->GetSceneObject()->GetComponent<MeshRenderer>()); },
         "SpikeButton.spikeModel: expected a node with a MeshRenderer, found 'Plate' without one"},
        {"no spike parent", [&] { button->spikeParent = nullptr; },
         "SpikeButton.spikeParent: expected a node (it may have no children), found none"},
        {"no trigger of its own", [&] { button->GetComponent<BoxCollider>()->SetTrigger(false); },
         "SpikeButton: expected a trigger collider on its object for the heroes to step into, found none"},
        {"a child without a Spike", [&] { engine.CreateObject("Pebble", spikes); },
         "SpikeButton.spikeParent: expected a Spike on every child, found 'Pebble' without one"},
        {"a spike without a blade",
         [&] {
             AddSpike({2, 0, 0})->spikeTrans = nullptr;
         },
         "Spike.spikeTrans: expected the blade's node, found none on 'Spike'"},
        {"a spike whose volume is solid",
         [&] {
             AddSpike({2, 0, 0})->Volume()->SetTrigger(false);
         },
         "Spike: expected a box trigger volume (BoxCollider, isTrigger) on 'Spike', found none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeTrap();
        c.breakIt();
        std::string problem;
        EXPECT_EQ(button->CheckSetup(problem), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
    }
}

// The trap the levels place: whole, and once started its nine spikes stand raised over the bed.
TEST_F(SpikeTrapTest, TheShippedTrapIsWhole) {
    LogCapture log;
    SceneObject* copy = engine.Instantiate(Resources::Load("mechanics/spike_trap"));
    ASSERT_NE(copy, nullptr);
    SpikeButton* shipped = copy->GetComponent<SpikeButton>();
    ASSERT_NE(shipped, nullptr);
    std::string problem;
    EXPECT_TRUE(shipped->CheckSetup(problem)) << problem;
    copy->SetActive(true);
    Run(1);
    EXPECT_EQ(shipped->skipes.size(), 9u);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace Trailblade
