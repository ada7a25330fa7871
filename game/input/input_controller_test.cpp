/*
 * Plays scripted touches into an engine holding a small real scene, then reads back the recorded
 * dots, the orders each hero received and the game state. The shared fixture turns world points
 * into screen points, so a stroke goes through the touch service and a ray cast before it becomes
 * dots again, and positions are compared with a small tolerance. Tests about heroes first hand
 * over a squad, which also puts the game in play. Deaths and boosters are raised straight on the
 * shared event bus, without harming a hero object. The last two tests build an engine of their own
 * and need no stroke.
 */
#include "game/input/input_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/event/event_manager.h"
#include "game/camera/camera_controller.h"
#include "game/components/game_components.h"
#include "game/data/game_data.h"
#include "game/flow/battle_controller.h"
#include "game/flow/game_controller.h"
#include "game/level/level_controller.h"
#include "game/vocabulary/game_over_event.h"
#include "mechanics/booster/fire_ball.h"
#include "platform/assets/resources.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "units/hero/hero.h"
#include "units/squad/squad.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;
using Platform::Vector2;
using Platform::Vector3;

// A hero that keeps its orders instead of walking them.
class OrderedHero : public Hero {
public:
    void SetInfo() override {
        ++inits;
        Hero::SetInfo();
    }
    // The order is recorded and still passed on to Hero, so a hero under test runs its ordinary
    // move code as well as being observed.
    void MoveTo(const Vector3& destination) override {
        orders.push_back(destination);
        Hero::MoveTo(destination);
    }
    // One entry per order, in the order received. Comparing it with a single expected point
    // therefore also proves that the hero was not ordered twice.
    std::vector<Vector3> orders;
    int inits = 0;
};

constexpr float Ground = 0.5f;  // the top of the ground box: dots sit at this height
constexpr float Step = 1.0f / 60.0f;

// A ground box (top at y = 0.5), a main camera looking down on it at 45°, the game controller with its
// battle, camera and input controllers wired as in the main scene, and a squad handed over by SetInit().
struct StrokeField : ::testing::Test {
    // The body runs after all members exist, so the engine is already there to create objects in.
    // Game data is made current before any hero or controller is added.
    StrokeField() {
        RegisterGameComponents();
        data.heroDatas.heroDatas.resize(5);
        for (HeroData& row : data.heroDatas.heroDatas) row.HP = 100;
        data.gameConfig.heroPowerUpTime = 5.0f;
        data.gameConfig.HpPowerUp = 10;
        GameData::SetCurrent(&data);
        Platform::SceneObject* ground = engine.CreateObject("Plane");
        // The centre lies at y = 0.25 and the box is 0.5 high, so it spans 0 to 0.5 and its top is
        // at Ground. On x and z it reaches from -10 to 10, which bounds the points a stroke may
        // use.
        ground->GetTransform()->SetPosition({0, Ground - 0.25f, 0});
        ground->AddComponent<Platform::BoxCollider>()->SetSize({20, 0.5f, 20});

        Platform::SceneObject* eye = engine.CreateObject("Main Camera");
        eye->SetTag("MainCamera");
        // At 45° the view falls one unit for each unit along z: from y = 10 it meets the ground
        // height after 9.5 units, so the middle of the screen shows about (0, 0.5, -0.5).
        eye->GetTransform()->SetPosition({0, 10, -10});
        eye->GetTransform()->SetEulerAngles({45, 0, 0});
        camera = eye->AddComponent<Platform::Camera>();

        Platform::SceneObject* rig = engine.CreateObject("Camera Rig");
        cameraController = rig->AddComponent<CameraController>();
        Platform::SceneObject* preBattle = engine.CreateObject("PreBattle", rig->GetTransform());
        cameraController->virtualCameraPreBattle = preBattle->AddComponent<Platform::VirtualCamera>();
        // Switched off, so the brain leaves the main camera where the screen points were computed.
        cameraController->virtualCameraPreBattle->SetEnabled(false);

        input = engine.CreateObject("Input")->AddComponent<InputController>();
        input->Dot = engine.CreateTemplateObject("Dot");
        target = engine.CreateObject("TargetPlace");
        // An order puts the marker at height 0, so finding it still at (7, 7, 7) proves that no
        // order was sent.
        target->GetTransform()->SetPosition({7, 7, 7});
        input->targetPlace = target->GetTransform();

        Platform::SceneObject* flow = engine.CreateObject("GameController");
        game = flow->AddComponent<GameController>();
        battle = flow->AddComponent<BattleController>();
        game->inputController = input;
        game->cameraController = cameraController;
        game->onLevelOutcome = [this](const GameController::LevelOutcome& o) { outcomes.push_back(o.won); };
        Frame();  // wakes and starts everything; the first load finds no battle controller yet
        Frame();
        game->battleController = battle;
    }

    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while `data` still exists, and the engine is torn down with no current game data.
    ~StrokeField() override { GameData::SetCurrent(nullptr); }

    // A level root holding one hero of each type, handed over as the battle controller does.
    void Squad(std::vector<HeroType> types) {
        level = engine.CreateObject("Level")->AddComponent<LevelController>();
        for (HeroType type : types) {
            Platform::SceneObject* node = engine.CreateObject("Hero", level->GetTransform());
            OrderedHero* hero = node->AddComponent<OrderedHero>();
            hero->heroType = type;
            // Appended in the same order as the level's list, so index i means the same hero in
            // both. A test that hands over several squads has to clear this list first, or index 0
            // still names a hero of the earlier level.
            heroes.push_back(hero);
            level->heros.emplace_back(hero);
        }
        // The level has to be known to the battle controller before SetInit(), which takes the
        // squad from there. The frame afterwards lets the new objects settle before a finger
        // arrives.
        battle->levelController = level;
        game->SetInit();
        Frame();
    }

    // Undoes the ray cast: a finger placed here hits the same world point again, provided the
    // camera has not moved since and nothing solid stands nearer on that ray.
    Vector2 ScreenOf(const Vector3& world) const {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // A screen point whose ray passes over the ground: the top of the screen.
    Vector2 Sky() const { return {540, 1900}; }

    // Down on the first point, a move to each next point every frame, up on the last one frame later; runs
    // until the finger has lifted.
    void Stroke(const std::vector<Vector2>& points) {
        Platform::InputScript script;
        script.Stroke(1, 0, points, 1);
        touch.Play(std::move(script));
        // Each point takes one frame and the lift one more. Two points are a down, a move and an
        // up, so three frames; one frame fewer would return before the squad is sent.
        Frames(static_cast<int>(points.size()) + 1);
    }
    // Every point is projected before the first frame runs, so the path is only right while the
    // camera stays still for the whole stroke.
    void WorldStroke(const std::vector<Vector3>& points) {
        std::vector<Vector2> screen;
        for (const Vector3& p : points) screen.push_back(ScreenOf(p));
        Stroke(screen);
    }
    void Frame() { engine.Frame(Step); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    std::vector<Vector3> DotPositions() const {
        std::vector<Vector3> out;
        for (const auto& dot : input->Dots) out.push_back(dot->GetTransform()->Position());
        return out;
    }
    // Counts the markers still showing under the controller, whether recorded or not. A marker
    // that was placed and then rejected makes this larger than the size of Dots.
    int ActiveChildren() const {
        int n = 0;
        for (const Platform::Transform* child : input->GetTransform()->Children())
            n += child->GetSceneObject()->ActiveSelf() ? 1 : 0;
        return n;
    }

    // The order of these members matters. They are destroyed in reverse, so the data outlives the
    // engine whose components read it, and `touch` is taken from the engine and must come after
    // it.
    GameData data;
    Platform::Engine engine;
    Platform::TouchInput& touch = engine.Service<Platform::TouchInput>();
    // The engine owns these objects. The pointers are only borrowed and must not be followed once
    // their object has been destroyed.
    Platform::Camera* camera = nullptr;
    CameraController* cameraController = nullptr;
    InputController* input = nullptr;
    Platform::SceneObject* target = nullptr;
    GameController* game = nullptr;
    BattleController* battle = nullptr;
    LevelController* level = nullptr;
    std::vector<OrderedHero*> heroes;
    std::vector<bool> outcomes;  // won, per play that ended
};

// The size check returns from this helper on a mismatch, which keeps the loop from reading past
// the shorter list; the calling test goes on. The tolerance absorbs the rounding of the way to the
// screen and back.
void ExpectPoints(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << "point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-3f) << "point " << i;
    }
}

TEST_F(StrokeField, DotsAreRecordedOnceTheFingerMovedAQuarterUnitOnOneAxis) {
    struct Case {
        const char* name;
        Vector3 step;  // per frame
        int frames;
        std::vector<float> recorded;  // multiples of `step` where a dot was recorded
    };
    const Case cases[] = {
        // 0.2 on both axes: only the accumulated difference reaches 0.25.
        {"diagonal 0.2", {0.2f, 0, 0.2f}, 6, {0, 2, 4, 6}},
        {"x by 0.1", {0.1f, 0, 0}, 9, {0, 3, 6, 9}},
        {"z by 0.3", {0, 0, 0.3f}, 3, {0, 1, 2, 3}},
        {"x by 0.2 back and forth", {0.2f, 0, 0}, 1, {0}},
    };
    // No squad is handed over, since recording does not need one. The cases share a controller, so
    // each finger-down must also clear the dots of the case before it, or the counts would not
    // match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector3> path;
        for (int i = 0; i <= c.frames; ++i) path.push_back(Vector3(-2, Ground, -2) + c.step * float(i));
        // The finger travels 0.4 in all but is never more than 0.2 from its dot. Adding up the
        // path length instead of the distance would record a second dot here.
        if (c.frames == 1) path.push_back(path.front());  // comes back: no new dot
        WorldStroke(path);
        std::vector<Vector3> expected;
        for (float k : c.recorded) expected.push_back(Vector3(-2, Ground, -2) + c.step * k);
        ExpectPoints(DotPositions(), expected);
        EXPECT_EQ(ActiveChildren(), static_cast<int>(expected.size()));  // rejected copies do not linger
    }
}

// A stroke lands on what the player sees: through a trigger volume (the dragon's breath area is one), on top
// of a solid box.
TEST_F(StrokeField, DotsLandThroughTriggerVolumesAndOnSolids) {
    struct Case {
        const char* name;
        bool trigger;
        float dotHeight;
    };
    for (const Case& c : {Case{"trigger", true, Ground}, Case{"solid", false, Ground + 1.0f}}) {
        SCOPED_TRACE(c.name);
        Platform::SceneObject* box = engine.CreateObject("Box");
        // The box spans y 0.5 to 1.5 and z -1 to 3. The ray aimed at (0, 0.5, 1) crosses its top
        // at about z = -0.16, so if the trigger stopped rays the dot would sit at 1.5 instead of
        // 0.5.
        box->GetTransform()->SetPosition({0, Ground + 0.5f, 1});
        auto* collider = box->AddComponent<Platform::BoxCollider>();
        collider->SetSize({4, 1, 4});
        collider->SetTrigger(c.trigger);
        Frame();
        WorldStroke({{0, c.dotHeight, 1}, {0.5f, c.dotHeight, 1}});
        ExpectPoints(DotPositions(), {{0, c.dotHeight, 1}, {0.5f, c.dotHeight, 1}});
        // The box has to be gone before the next case puts another in the same place, or two
        // colliders would overlap there.
        Platform::Destroy(box);
        Frame();
    }
}

// Stepped by hand, because Stroke() returns only after the lift and would hide in which frame the
// dot appears and the orders go out.
TEST_F(StrokeField, TheFirstDotAppearsInTheFrameTheFingerLandsAndTheSquadMovesInTheFrameItLifts) {
    Squad({HeroType::Barbarian, HeroType::Archer});
    Platform::InputScript script;
    const std::vector<Vector2> points = {ScreenOf({0, Ground, 0}), ScreenOf({0, Ground, 1}),
                                         ScreenOf({0, Ground, 2})};
    script.Stroke(1, 0, points, 1);  // down at 0, moves at 1 and 2, up at 3
    touch.Play(std::move(script));
    Frame();
    ASSERT_EQ(input->Dots.size(), 1u);
    EXPECT_TRUE(input->Dots[0]->ActiveInHierarchy());
    ExpectPoints(DotPositions(), {{0, Ground, 0}});
    // Both moves have been handled by now and all three points are down, yet nobody may walk
    // before the finger lifts.
    Frames(2);
    EXPECT_TRUE(heroes[0]->orders.empty());
    Frame();  // the lift
    EXPECT_EQ(heroes[0]->orders.size(), 1u);
    EXPECT_EQ(heroes[1]->orders.size(), 1u);
}

TEST_F(StrokeField, AShortStrokeGathersTheSquadAroundItsFirstDot) {
    const Vector3 p{1, Ground, 2};
    // In numbers: (1, 0.5, 2), then x 1.5 and 0.5, then z 2.5 and 1.5. Hero i of the squad takes
    // point i, so this order is part of what is tested.
    const std::vector<Vector3> gathering = {p, p + Vector3(0.5f, 0, 0), p + Vector3(-0.5f, 0, 0),
                                            p + Vector3(0, 0, 0.5f), p + Vector3(0, 0, -0.5f)};
    struct Case {
        const char* name;
        int heroCount;
        int strokeDots;  // 0.3 apart along x
        int inactive;    // index of a hero switched off, or -1
    };
    // Four dots is the longest stroke that still gathers. With five heroes it also shows that the
    // points come from the first dot alone, as the recorded dots would be one short.
    const Case cases[] = {
        {"tap, one hero", 1, 1, -1},
        {"tap, three heroes", 3, 1, -1},
        {"four dots, five heroes", 5, 4, -1},
        {"tap, the second of three inactive", 3, 1, 1},
    };
    const HeroType types[] = {HeroType::Barbarian, HeroType::Sword, HeroType::Archer, HeroType::Mage,
                              HeroType::Assasin};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heroes.clear();
        Squad(std::vector<HeroType>(types, types + c.heroCount));
        // Switched off after the handover, so the hero is in the squad and keeps its index: the
        // third hero still goes to the third point, x = 0.5, and does not move up to 1.5.
        if (c.inactive >= 0) heroes[static_cast<std::size_t>(c.inactive)]->GetSceneObject()->SetActive(false);
        std::vector<Vector3> path;
        for (int i = 0; i < c.strokeDots; ++i) path.push_back(p + Vector3(0.3f * float(i), 0, 0));
        if (path.size() == 1) path.push_back(p);  // a tap: down and up on the same point
        WorldStroke(path);
        ASSERT_EQ(input->Dots.size(), static_cast<std::size_t>(c.strokeDots));
        EXPECT_EQ(input->RandomListVectorPos().size(), 5u);
        for (int i = 0; i < c.heroCount; ++i) {
            SCOPED_TRACE("hero " + std::to_string(i));
            // An inactive hero is skipped and nobody takes its point.
            if (i == c.inactive)
                EXPECT_TRUE(heroes[static_cast<std::size_t>(i)]->orders.empty());
            else
                ExpectPoints(heroes[static_cast<std::size_t>(i)]->orders,
                             {gathering[static_cast<std::size_t>(i)]});
        }
        // The marker takes x and z from the first dot but height 0, so (1, 0.5, 2) becomes (1, 0,
        // 2).
        ExpectPoints({target->GetTransform()->Position()}, {{p.x, 0, p.z}});
        Destroy(level->GetSceneObject());
        Frame();
    }
}

// Twelve dots are well past the short-stroke limit, so hero i takes dot i: the four walk to x =
// -3, -2.5, -2 and -1.5, and the other eight dots go unused. The destination marker still goes to
// the first dot.
TEST_F(StrokeField, ALongStrokeLinesTheSquadUpAlongItsFirstDots) {
    Squad({HeroType::Barbarian, HeroType::Sword, HeroType::Archer, HeroType::Mage});
    std::vector<Vector3> path;
    for (int i = 0; i < 12; ++i) path.push_back({-3 + 0.5f * float(i), Ground, 1});
    WorldStroke(path);
    ASSERT_EQ(input->Dots.size(), 12u);
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        SCOPED_TRACE("hero " + std::to_string(i));
        ExpectPoints(heroes[i]->orders, {path[i]});
        EXPECT_EQ(heroes[i]->AiBehaviour()->GetCurrentState(), AiState::Move);
        EXPECT_EQ(heroes[i]->targetPlace.Get(), target);
    }
    ExpectPoints({target->GetTransform()->Position()}, {{-3, 0, 1}});
    EXPECT_EQ(cameraController->virtualCameraPreBattle->Follow(), heroes[0]->GetTransform());
}

TEST_F(StrokeField, TheCameraFollowsTheNewLeadOnlyFromTheNextFingerUp) {
    Squad({HeroType::Barbarian, HeroType::Mage});
    EXPECT_EQ(cameraController->virtualCameraPreBattle->Follow(), heroes[0]->GetTransform());
    // Only the event is raised, so the hero object lives on. That allows its transform to be
    // compared with the camera's target, and its empty order list at the end shows that it has
    // left the squad.
    EventManager::Instance().Raise(HeroDieEvent(HeroType::Barbarian));
    EXPECT_EQ(cameraController->virtualCameraPreBattle->Follow(), heroes[0]->GetTransform());
    WorldStroke({{0, Ground, 0}, {0, Ground, 0}});
    EXPECT_EQ(cameraController->virtualCameraPreBattle->Follow(), heroes[1]->GetTransform());
    EXPECT_TRUE(heroes[0]->orders.empty());
}

TEST_F(StrokeField, FingersAreIgnoredInPreGameExceptThatADownClearsTheDots) {
    Squad({HeroType::Barbarian});
    WorldStroke({{0, Ground, 0}, {1, Ground, 0}, {2, Ground, 0}});
    ASSERT_EQ(input->Dots.size(), 3u);
    // The stroke before was an ordinary one and did send the hero, so its order is dropped here
    // and the marker's place is taken afterwards, to compare against.
    heroes[0]->orders.clear();
    const Vector3 marker = target->GetTransform()->Position();

    // Three dots still lie in the scene at this point. The finger-down has to remove them, while
    // the moves and the lift, which in play would record three more and send the hero, must do
    // nothing.
    game->SetGameState(GameState::PreGame);
    WorldStroke({{-1, Ground, -1}, {1, Ground, 1}, {3, Ground, 3}});
    EXPECT_TRUE(input->Dots.empty());
    EXPECT_EQ(ActiveChildren(), 0);
    EXPECT_TRUE(heroes[0]->orders.empty());
    EXPECT_EQ(target->GetTransform()->Position(), marker);
}

// A finger that lands on nothing leaves no first dot, and the later moves must not start one
// halfway, even though they cross the ground more than 0.25 apart.
TEST_F(StrokeField, AStrokeWithoutAFirstDotOrdersNobodyAndLeavesNoMarks) {
    Squad({HeroType::Barbarian});
    heroes[0]->orders.clear();
    // Begins over the sky, then crosses the ground and lifts there.
    Stroke({Sky(), ScreenOf({0, Ground, 0}), ScreenOf({1, Ground, 0}), ScreenOf({2, Ground, 0})});
    EXPECT_TRUE(input->Dots.empty());
    EXPECT_EQ(ActiveChildren(), 0);
    EXPECT_TRUE(heroes[0]->orders.empty());
    ExpectPoints({target->GetTransform()->Position()}, {{7, 7, 7}});
}

// The lift needs a hit of its own before the squad is sent. Two recorded dots are not enough, and
// they stay in view after the failed lift.
TEST_F(StrokeField, LiftingOverNothingOrdersNobodyAndKeepsTheDots) {
    Squad({HeroType::Barbarian});
    Stroke({ScreenOf({0, Ground, 0}), ScreenOf({1, Ground, 0}), Sky()});
    EXPECT_EQ(input->Dots.size(), 2u);
    EXPECT_EQ(ActiveChildren(), 2);
    EXPECT_TRUE(heroes[0]->orders.empty());
}

TEST_F(StrokeField, DotsOfAnEarlierStrokeAreReusedByTheNextOne) {
    std::vector<Vector3> path;
    for (int i = 0; i < 8; ++i) path.push_back({-2 + 0.5f * float(i), Ground, 0});
    WorldStroke(path);
    const std::size_t objects = engine.ObjectCount();
    // The second stroke is as long as the first, so the pool must suffice and the object count may
    // not rise. Running it backwards means the recorded list has to read from x = 1.5 down to -2,
    // not in the earlier order.
    std::reverse(path.begin(), path.end());
    WorldStroke(path);
    EXPECT_EQ(engine.ObjectCount(), objects);
    EXPECT_EQ(input->Dots.size(), 8u);
    EXPECT_EQ(ActiveChildren(), 8);
    ExpectPoints(DotPositions(), path);
}

TEST_F(StrokeField, ADeathDropsEveryHeroOfItsTypeAndTheLastOneLosesTheLevelOnce) {
    // Two archers, so that one event must remove both and keep the order of the rest: the
    // barbarian stays at 0 and the mage moves from 2 to 1.
    Squad({HeroType::Barbarian, HeroType::Archer, HeroType::Mage, HeroType::Archer});
    Platform::LogCapture log;
    int gameOvers = 0;
    // The listener is a plain function pointer, and only a lambda without captures converts to
    // one, so it reaches the local count through this static.
    static int* counter = nullptr;
    counter = &gameOvers;
    void (*onGameOver)(const GameOverEvent&) = [](const GameOverEvent&) { ++*counter; };
    EventManager::Instance().AddListener(onGameOver);

    EventManager::Instance().Raise(HeroDieEvent(HeroType::Archer));
    ASSERT_EQ(input->heros.size(), 2u);
    EXPECT_EQ(input->heros[0].Get(), heroes[0]);
    EXPECT_EQ(input->heros[1].Get(), heroes[2]);
    EventManager::Instance().Raise(HeroDieEvent(HeroType::Barbarian));
    EXPECT_FALSE(input->CheckAllDieHero());
    EXPECT_FALSE(log.Contains(Platform::LogLevel::Info, "Game Over!"));
    EXPECT_EQ(game->gameState, GameState::InGame);

    EventManager::Instance().Raise(HeroDieEvent(HeroType::Mage));
    EventManager::Instance().Raise(HeroDieEvent(HeroType::Mage));  // a late echo finds nobody
    Frame();
    EXPECT_TRUE(input->CheckAllDieHero());
    // Contains() cannot tell one entry from two, so the texts are counted to show that the late
    // echo did not lose the level again.
    const std::vector<std::string> info = log.Texts(Platform::LogLevel::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), "Game Over!"), 1);
    EXPECT_EQ(game->gameState, GameState::PreGame);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(gameOvers, 1);
    ExpectPoints({input->PositionHero()}, {{0, 0, 1000}});
    EXPECT_EQ(input->GetRandomHero(), nullptr);
    // The listener writes through a pointer to a local of this test, so it has to leave the bus
    // before that local does.
    EventManager::Instance().RemoveListener(onGameOver);
}

TEST_F(StrokeField, OnlyTheFireballBoosterLaunchesAFireballFromTheLaunchPoint) {
    Platform::SceneObject* fireballTemplate = engine.CreateTemplateObject("FireBall");
    fireballTemplate->AddComponent<FireBall>();
    data.objectPooler.fireballPrefab = fireballTemplate;
    Platform::SceneObject* launch = engine.CreateObject("Launch");
    launch->GetTransform()->SetPosition({1, 30, -2});
    cameraController->posSpawnFireball = launch->GetTransform();
    Squad({HeroType::Barbarian});
    Platform::LogCapture log;  // the power-up effect has no template here
    Platform::VirtualCamera* preBattle = cameraController->virtualCameraPreBattle.Get();
    const int priority = preBattle->Priority();

    auto fireballs = [this] {
        std::vector<FireBall*> found;
        engine.FindObjectsOfType(found);
        return found;
    };
    EventManager::Instance().Raise(UsedBoosterEvent(BoosterType::RestoreHp));
    EventManager::Instance().Raise(UsedBoosterEvent(BoosterType::PowerUp));
    // The template carries a FireBall too, so the empty list also shows that the search passes
    // over templates and that the counts below are launched ones only.
    EXPECT_TRUE(fireballs().empty());
    EXPECT_EQ(preBattle->Priority(), priority);
    EXPECT_EQ(preBattle->Follow(), heroes[0]->GetTransform());

    EventManager::Instance().Raise(UsedBoosterEvent(BoosterType::Fireball));
    // Moving the launch point between two uses shows that it is read at each launch. No frame runs
    // in between or after, so neither fireball has flown when its position is compared.
    launch->GetTransform()->SetPosition({-4, 25, 3});
    EventManager::Instance().Raise(UsedBoosterEvent(BoosterType::Fireball));
    const std::vector<FireBall*> launched = fireballs();
    ASSERT_EQ(launched.size(), 2u);
    // Pairing the positions this way relies on the search listing the fireballs in the order they
    // were created.
    ExpectPoints({launched[0]->GetTransform()->Position(), launched[1]->GetTransform()->Position()},
                 {{1, 30, -2}, {-4, 25, 3}});
}

TEST_F(StrokeField, ThePowerUpBoosterReachesEveryHeroStillInTheSquad) {
    Squad({HeroType::Barbarian, HeroType::Archer, HeroType::Mage});
    Platform::LogCapture log;  // the power-up effect has no template here
    // The archer's object is still there and active, so it can miss the power-up only by having
    // left the squad.
    EventManager::Instance().Raise(HeroDieEvent(HeroType::Archer));
    EventManager::Instance().Raise(UsedBoosterEvent(BoosterType::RestoreHp));
    for (const OrderedHero* hero : heroes) EXPECT_FALSE(hero->IsPowerUp);
    EventManager::Instance().Raise(UsedBoosterEvent(BoosterType::PowerUp));
    EXPECT_TRUE(heroes[0]->IsPowerUp);
    EXPECT_FALSE(heroes[1]->IsPowerUp);
    EXPECT_TRUE(heroes[2]->IsPowerUp);
}

TEST_F(StrokeField, ADestroyedControllerHearsNoMoreFingersOrDeaths) {
    Squad({HeroType::Barbarian});
    Platform::LogCapture log;
    Destroy(input->GetSceneObject());
    // The frame lets the destruction finish. The stroke that follows still goes through the touch
    // service, which would call into a freed controller if a subscription had outlived it.
    Frame();
    WorldStroke({{0, Ground, 0}, {1, Ground, 0}});
    EventManager::Instance().Raise(HeroDieEvent(HeroType::Barbarian));
    EXPECT_TRUE(heroes[0]->orders.empty());
    EXPECT_FALSE(log.Contains(Platform::LogLevel::Info, "Game Over!"));
    EXPECT_EQ(game->gameState, GameState::InGame);
}

TEST(DotTemplate, TheShippedMarkerLoadsAndStaysOutOfRayCasts) {
    RegisterGameComponents();
    Platform::Engine engine;
    Platform::LogCapture log;
    // The capture is already running, so a complaint of any level during the load fails the test.
    Platform::SceneObject* dot = Platform::Resources::Load("game/dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(log.Lines().empty());
    std::vector<Platform::MeshRenderer*> looks;
    dot->GetComponentsInChildren(looks, true);
    EXPECT_EQ(looks.size(), 2u);  // a light ring around a dark core reads on light and dark ground alike
    // If rays could hit a marker, a stroke passing over its own dots would land on them instead of
    // on the ground.
    EXPECT_EQ(dot->Layer(), Platform::Layers::IgnoreRaycast);
}

// The soldiers and the dragon read the squad the input controller offers; a controller gone with its engine
// (torn down without being disabled first) must take its offer along, or they read a freed list.
TEST(InputControllerSquad, TheOfferLeavesWithTheControllerHoweverItGoes) {
    RegisterGameComponents();
    {
        Platform::Engine engine;
        InputController* input = engine.CreateObject("Input")->AddComponent<InputController>();
        // Addresses are compared: the offer is the controller's own list and not a copy, so a hero
        // dropped from it is gone for the readers as well.
        EXPECT_EQ(Squad::Heroes(), &input->heros);
        input->SetEnabled(false);
        EXPECT_EQ(Squad::Heroes(), nullptr);
        input->SetEnabled(true);
        EXPECT_EQ(Squad::Heroes(), &input->heros);
    }
    // The closing brace above destroyed the engine while the controller was enabled, so only its
    // destructor can have withdrawn the list.
    EXPECT_EQ(Squad::Heroes(), nullptr);
}

}  // namespace
}  // namespace Trailblade
