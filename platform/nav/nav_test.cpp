#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/components/engine_components.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_source.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/path_agent.h"
#include "platform/scene/engine.h"

namespace Platform {
namespace {

constexpr float kStep = 1.0f / 60.0f;

float DistanceXZ(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

class CountingAgent : public PathAgent {
public:
    void OnTargetReached() override {
        ++reached;
        reachedAt = GetTransform()->Position();
    }
    int reached = 0;
    Vector3 reachedAt{0.0f};
};

struct NavFixture : ::testing::Test {
    NavFixture() {
        RegisterEngineComponents();
        level = engine.CreateObject("Level");
    }

    // A box of static geometry; `bottom` is the height of its base.
    void Box(const Vector3& center, const Vector3& size, bool walkable = true) {
        SceneObject* o = engine.CreateObject("box", level->GetTransform());
        o->GetTransform()->SetPosition(center);
        NavMeshSource* source = o->AddComponent<NavMeshSource>();
        source->size = size;
        source->walkable = walkable;
    }
    // Ground whose top is at y = 0, from -halfX..halfX and -halfZ..halfZ.
    void Ground(float halfX, float halfZ) { Box({0, -0.25f, 0}, {2 * halfX, 0.5f, 2 * halfZ}); }
    // A 2-unit-high wall at x = 0 from z0 to z1.
    void WallAlongZ(float z0, float z1) { Box({0, 1, (z0 + z1) * 0.5f}, {0.5f, 2, z1 - z0}, false); }

    CountingAgent* Agent(const Vector3& at, const Vector3& destination = PathAgent::NoDestination()) {
        SceneObject* o = engine.CreateObject("agent", level->GetTransform());
        o->GetTransform()->SetPosition(at);
        CountingAgent* agent = o->AddComponent<CountingAgent>();
        agent->destination = destination;
        return agent;
    }
    // Frames until `done` holds; the number of frames run, or -1.
    int RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 1; i <= maxFrames; ++i) {
            engine.Frame(kStep);
            if (done()) return i;
        }
        return -1;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }

    Engine engine;
    NavMesh& nav = engine.Service<NavMesh>();
    SceneObject* level = nullptr;
};

TEST_F(NavFixture, AgentWalksAroundAWallFacingItsWayAndArrivesOnce) {
    Ground(5, 5);
    WallAlongZ(-5, 2);  // the way round is through z > 2
    ASSERT_TRUE(nav.Build(*level));
    EXPECT_GT(nav.TileCount(), 1);

    const Vector3 start(-3, 0, -3), goal(3, 0, -3);
    NavPath path;
    ASSERT_EQ(nav.FindPath(start, goal, path), NavPathStatus::Complete);
    EXPECT_GT(path.Length(), 12.0f);  // the straight line is 6

    CountingAgent* agent = Agent(start, goal);
    Transform* t = agent->GetTransform();
    float furthestZ = -5.0f;
    float worstFacing = 1.0f;
    const int frames = RunUntil([&] {
        furthestZ = std::max(furthestZ, t->Position().z);
        const Vector3 v = agent->Velocity();
        if (glm::length(v) > 1.0f)
            worstFacing = std::min(worstFacing, glm::dot(t->Forward(), glm::normalize(v)));
        return agent->reached > 0;
    });
    ASSERT_GT(frames, 0);
    EXPECT_GT(furthestZ, 2.0f);
    EXPECT_GT(worstFacing, 0.7f);
    EXPECT_LE(DistanceXZ(agent->reachedAt, goal), agent->stoppingDistance + 0.01f);
    EXPECT_NEAR(agent->reachedAt.y, 0.0f, 0.02f);  // feet on the floor, not a voxel above it
    EXPECT_TRUE(agent->ReachedEndOfPath());

    // It stops there and says so once.
    Run(120);
    EXPECT_EQ(agent->reached, 1);
    EXPECT_LT(DistanceXZ(t->Position(), agent->reachedAt), 0.05f);
}

TEST_F(NavFixture, DestinationOffTheMeshGoesToTheNearestPoint) {
    Ground(5, 5);
    ASSERT_TRUE(nav.Build(*level));

    CountingAgent* agent = Agent({0, 0, 0}, {20, 0, 1});
    ASSERT_GT(RunUntil([&] { return agent->reached > 0; }), 0);
    const Vector3 at = agent->GetTransform()->Position();
    EXPECT_NEAR(at.x, 5.0f - 0.4f, 0.25f);  // the edge, less the agent radius
    EXPECT_NEAR(at.z, 1.0f, 0.25f);

    NavPath path;
    EXPECT_EQ(nav.FindPath({0, 0, 0}, {20, 0, 1}, path), NavPathStatus::Partial);
    EXPECT_NEAR(path.corners.back().x, 4.6f, 0.25f);
    NavHit hit;
    ASSERT_TRUE(nav.SamplePosition({7, 0, 0}, 3.0f, hit));
    EXPECT_NEAR(hit.position.x, 4.6f, 0.25f);
    EXPECT_NEAR(hit.distance, 2.4f, 0.25f);
    EXPECT_FALSE(nav.SamplePosition({7, 0, 0}, 1.0f, hit));
}

TEST_F(NavFixture, CanMoveFalseLeavesTheObjectWhereItIs) {
    Ground(5, 5);
    ASSERT_TRUE(nav.Build(*level));
    const Vector3 start(-3, 0, 0);
    CountingAgent* agent = Agent(start, {3, 0, 0});
    agent->canMove = false;
    Run(60);
    EXPECT_EQ(agent->GetTransform()->Position(), start);
    EXPECT_EQ(agent->Velocity(), Vector3(0.0f));
    EXPECT_EQ(agent->reached, 0);

    // Moved by someone else meanwhile, it sets off from there when released.
    agent->GetTransform()->SetPosition({-3, 0, 2});
    Run(2);
    agent->canMove = true;
    engine.Frame(kStep);
    EXPECT_LT(DistanceXZ(agent->GetTransform()->Position(), {-3, 0, 2}), agent->maxSpeed * kStep + 1e-3f);
    ASSERT_GT(RunUntil([&] { return agent->reached > 0; }), 0);
    EXPECT_LE(DistanceXZ(agent->GetTransform()->Position(), {3, 0, 0}), 0.25f);
}

TEST_F(NavFixture, CanSearchFalsePlansOnlyOnSearchPath) {
    Ground(5, 5);
    ASSERT_TRUE(nav.Build(*level));
    const Vector3 start(-3, 0, 0);
    CountingAgent* agent = Agent(start);
    agent->canSearch = false;
    agent->destination = {3, 0, 0};
    Run(60);
    EXPECT_LT(glm::length(agent->GetTransform()->Position() - start), 1e-4f);  // stood on the mesh
    EXPECT_FALSE(agent->HasPath());

    agent->SearchPath();
    EXPECT_TRUE(agent->PathPending());
    ASSERT_GT(RunUntil([&] { return agent->reached == 1; }), 0);

    // A new destination waits for the next SearchPath, which arms the notification again.
    agent->destination = {3, 0, 3};
    Run(60);
    EXPECT_LE(DistanceXZ(agent->GetTransform()->Position(), {3, 0, 0}), 0.25f);
    agent->SearchPath();
    ASSERT_GT(RunUntil([&] { return agent->reached == 2; }), 0);
    EXPECT_LE(DistanceXZ(agent->GetTransform()->Position(), {3, 0, 3}), 0.25f);
}

TEST_F(NavFixture, AgentsCrossingHeadOnKeepClearOfEachOther) {
    Ground(6, 6);
    ASSERT_TRUE(nav.Build(*level));
    CountingAgent* a = Agent({-4, 0, 0}, {4, 0, 0});
    CountingAgent* b = Agent({4, 0, 0.05f}, {-4, 0, 0});
    float closest = 100.0f;
    ASSERT_GT(RunUntil([&] {
                  closest = std::min(
                      closest, DistanceXZ(a->GetTransform()->Position(), b->GetTransform()->Position()));
                  return a->reached > 0 && b->reached > 0;
              }),
              0);
    // They steer aside before touching (without avoidance they would brush at exactly the two radii).
    EXPECT_GT(closest, (a->radius + b->radius) * 1.1f);
}

TEST_F(NavFixture, ChaserFollowsADestinationThatMovesEveryFrame) {
    Ground(5, 5);
    WallAlongZ(-5, 2);
    ASSERT_TRUE(nav.Build(*level));
    // The quarry walks down the far side of the wall; the chaser starts on this side and re-aims each frame.
    CountingAgent* chaser = Agent({-3, 0, 4});
    Vector3 quarry(3, 0, 4);
    for (int frame = 0; frame < 420; ++frame) {
        quarry.z = std::max(-3.0f, quarry.z - kStep);
        chaser->destination = quarry;
        chaser->SearchPath();
        engine.Frame(kStep);
    }
    EXPECT_LT(DistanceXZ(chaser->GetTransform()->Position(), quarry), 0.5f);  // on its heels
    ASSERT_GT(RunUntil([&] { return chaser->reached > 0; }, 60), 0);          // the quarry stopped
    EXPECT_LE(DistanceXZ(chaser->reachedAt, quarry), chaser->stoppingDistance + 0.01f);
}

TEST_F(NavFixture, DoorObstacleBlocksTheGapUntilItSwingsOpen) {
    Ground(10, 5);
    WallAlongZ(-5, -1.5f);
    WallAlongZ(1.5f, 5);
    // The door hangs on a hinge at the gap's edge; its panel closes the 3-unit gap.
    Transform* hinge = engine.CreateObject("hinge", level->GetTransform())->GetTransform();
    hinge->SetPosition({0, 0, -1.5f});
    SceneObject* panel = engine.CreateObject("panel", hinge);
    panel->GetTransform()->SetLocalPosition({0, 1, 1.5f});
    NavObstacle* door = panel->AddComponent<NavObstacle>();
    door->size = {0.2f, 2, 3};
    ASSERT_TRUE(nav.Build(*level));
    engine.Frame(kStep);
    EXPECT_TRUE(door->IsCarved());
    EXPECT_TRUE(nav.ObstaclesUpToDate());

    const Vector3 start(-5, 0, 0), goal(5, 0, 0);
    NavPath path;
    EXPECT_EQ(nav.FindPath(start, goal, path), NavPathStatus::Partial);
    CountingAgent* agent = Agent(start, goal);
    ASSERT_GT(RunUntil([&] { return agent->reached > 0; }), 0);  // at the nearest point it can reach
    EXPECT_LT(agent->GetTransform()->Position().x, 0.0f);
    EXPECT_TRUE(agent->PathIsPartial());

    // Half open: the panel lies along the way the hinge turned it.
    hinge->SetEulerAngles({0, 45, 0});
    Run(2);
    NavHit hit;
    EXPECT_FALSE(nav.SamplePosition({1.94f, 0, 0.44f}, 0.2f, hit));  // near the panel's far end
    EXPECT_TRUE(nav.SamplePosition({1.94f, 0, -1.32f}, 0.2f, hit));  // across it

    // Swung open over a few frames: the agent looks again and walks through.
    for (int angle = 50; angle <= 90; angle += 5) {
        hinge->SetEulerAngles({0, static_cast<float>(angle), 0});
        engine.Frame(kStep);
    }
    engine.Frame(kStep);  // at rest: cut once more where it stopped
    EXPECT_EQ(nav.FindPath(start, goal, path), NavPathStatus::Complete);
    ASSERT_GT(RunUntil([&] { return DistanceXZ(agent->GetTransform()->Position(), goal) < 0.25f; }), 0);

    // Closed again it blocks; disabled it is gone.
    hinge->SetEulerAngles({0, 0, 0});
    Run(2);
    EXPECT_EQ(nav.FindPath(start, goal, path), NavPathStatus::Partial);
    door->SetEnabled(false);
    engine.Frame(kStep);
    EXPECT_EQ(nav.FindPath(start, goal, path), NavPathStatus::Complete);
}

// Agents keep their paths between searches, so a door shutting across one must make it plan again.
TEST_F(NavFixture, DoorShuttingAcrossAWalkersPathMakesItPlanAgain) {
    Ground(10, 5);
    WallAlongZ(-5, -1.5f);
    WallAlongZ(1.5f, 5);
    Transform* hinge = engine.CreateObject("hinge", level->GetTransform())->GetTransform();
    hinge->SetPosition({0, 0, -1.5f});
    hinge->SetEulerAngles({0, 90, 0});  // open: the panel lies along the wall
    SceneObject* panel = engine.CreateObject("panel", hinge);
    panel->GetTransform()->SetLocalPosition({0, 1, 1.5f});
    panel->AddComponent<NavObstacle>()->size = {0.2f, 2, 3};
    ASSERT_TRUE(nav.Build(*level));
    engine.Frame(kStep);

    const Vector3 goal(5, 0, 0);
    CountingAgent* agent = Agent({-8, 0, 0}, goal);
    Transform* t = agent->GetTransform();
    // Still in a tile the door does not touch (tiles are 6.4 wide from x = -10), so only its path knows.
    ASSERT_GT(RunUntil([&] { return t->Position().x > -6.0f; }), 0);
    EXPECT_FALSE(agent->PathIsPartial());
    hinge->SetEulerAngles({0, 0, 0});  // shut in one frame
    ASSERT_GT(RunUntil([&] { return agent->reached > 0; }), 0);
    EXPECT_TRUE(agent->PathIsPartial());
    EXPECT_LT(agent->reachedAt.x, 0.0f);  // this side of the door
    Run(60);
    EXPECT_LT(t->Position().x, 0.0f);
    EXPECT_EQ(agent->reached, 1);
}

// A walker stopped short beside the hinge of a shut door: the door's tiles are rebuilt around it on every
// re-cut of the swing, and it must still find the way through once the door is open.
TEST_F(NavFixture, AWalkerWaitingBesideTheHingeGoesThroughOnceTheDoorSwingsOpen) {
    Ground(8, 8);
    Box({-4.75f, 1, 0}, {6.5f, 2, 0.5f}, false);
    Box({4.75f, 1, 0}, {6.5f, 2, 0.5f}, false);
    Transform* hinge = engine.CreateObject("hinge", level->GetTransform())->GetTransform();
    hinge->SetPosition({-1.5f, 0, 0});
    hinge->SetEulerAngles({0, 90, 0});  // shut: the panel lies across the gap
    SceneObject* panel = engine.CreateObject("panel", hinge);
    panel->GetTransform()->SetLocalPosition({0, 0.7f, 1.6f});
    panel->AddComponent<NavObstacle>()->size = {0.2f, 1.4f, 2.9f};
    ASSERT_TRUE(nav.Build(*level));
    const Vector3 goal(0, 0, 5);
    CountingAgent* agent = Agent({-4, 0, -4}, goal);
    ASSERT_GT(RunUntil([&] { return agent->reached > 0; }), 0);
    ASSERT_TRUE(agent->PathIsPartial());
    for (int frame = 1; frame <= 18; ++frame) {
        const float share = static_cast<float>(frame) / 18.0f;
        hinge->SetEulerAngles({0, 90.0f * (1.0f - share * (2.0f - share)), 0});  // eased out, as tweens are
        engine.Frame(kStep);
    }
    ASSERT_GT(RunUntil([&] { return DistanceXZ(agent->GetTransform()->Position(), goal) < 0.3f; }), 0);
}

// Walkers that cannot stand at the end of their path (it lies within a neighbour's body, or several share the
// one nearest point of an unreachable destination) still arrive, once each, where the crowd lets them stop,
// and then stand: a unit waiting for its arrival must not wait for ever.
TEST_F(NavFixture, CrowdedWalkersArriveWhereTheyCannotGetCloser) {
    struct Case {
        const char* name;
        bool wallWithoutGap;            // a wall across the ground at z = 0, from side to side
        std::vector<Vector3> ends;      // one destination per walker
        std::vector<Vector3> standing;  // agents already standing, never moving
        bool atTheEnd = false;          // nothing keeps it from its end: it arrives there, not before
    };
    // The squad's gathering points: 0.5 apart, closer than two bodies of radius 0.45.
    const Vector3 g(0, 0, 3);
    const std::vector<Vector3> gathering = {g, g + Vector3(0.5f, 0, 0), g - Vector3(0.5f, 0, 0),
                                            g + Vector3(0, 0, 0.5f), g - Vector3(0, 0, 0.5f)};
    const std::vector<Case> cases = {
        {"five at the gathering points", false, gathering, {}},
        {"five behind a wall", true, std::vector<Vector3>(5, Vector3(0, 0, 3)), {}},
        {"one whose end is a standing agent", false, {Vector3(1, 0, 2.2f)}, {Vector3(1, 0, 2)}},
        {"one passing standing agents on its way",
         false,
         {Vector3(0, 0, 3)},
         {Vector3(-0.9f, 0, -0.5f), Vector3(0.2f, 0, 0.3f), Vector3(0.9f, 0, 1.4f)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        NavMesh& mesh = local.Service<NavMesh>();
        SceneObject* root = local.CreateObject("Level");
        const auto box = [&](const Vector3& center, const Vector3& size, bool walkable) {
            SceneObject* o = local.CreateObject("box", root->GetTransform());
            o->GetTransform()->SetPosition(center);
            NavMeshSource* source = o->AddComponent<NavMeshSource>();
            source->size = size;
            source->walkable = walkable;
        };
        box({0, -0.25f, 0}, {12, 0.5f, 12}, true);
        if (c.wallWithoutGap) box({0, 1, 0}, {12, 2, 0.5f}, false);
        ASSERT_TRUE(mesh.Build(*root));
        const auto agent = [&](const Vector3& at) {
            SceneObject* o = local.CreateObject("agent", root->GetTransform());
            o->GetTransform()->SetPosition(at);
            CountingAgent* a = o->AddComponent<CountingAgent>();
            a->radius = 0.45f;
            return a;
        };
        for (const Vector3& at : c.standing) agent(at)->canMove = false;
        std::vector<CountingAgent*> walkers;
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            CountingAgent* a = agent(Vector3(-2.0f + static_cast<float>(i), 0, -4));
            a->destination = c.ends[i];
            walkers.push_back(a);
        }
        const auto allArrived = [&] {
            return std::all_of(walkers.begin(), walkers.end(),
                               [](const CountingAgent* a) { return a->reached > 0; });
        };
        int frames = 0;
        while (!allArrived() && frames < 600) {
            local.Frame(kStep);
            ++frames;
        }
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(walkers[i]->reached, 1);
            // Near its end, the crowd between them: within a body or two.
            const Vector3 end = c.wallWithoutGap ? Vector3(0, 0, -0.7f) : c.ends[i];
            EXPECT_LT(DistanceXZ(walkers[i]->reachedAt, end),
                      c.atTheEnd ? walkers[i]->stoppingDistance + 0.01f : 2.5f);
        }
        std::vector<Vector3> at;
        for (const CountingAgent* a : walkers) at.push_back(a->GetTransform()->Position());
        for (int i = 0; i < 60; ++i) local.Frame(kStep);
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            EXPECT_EQ(walkers[i]->reached, 1) << i;
            EXPECT_LT(DistanceXZ(walkers[i]->GetTransform()->Position(), at[i]), 0.1f) << i;  // it stands
        }
    }
}

TEST_F(NavFixture, RebuildTilesTakesInChangedGeometryAndKeepsObstacles) {
    Ground(10, 5);
    WallAlongZ(-5, -1.5f);
    WallAlongZ(1.5f, 5);
    SceneObject* post = engine.CreateObject("post", level->GetTransform());
    post->GetTransform()->SetPosition({-2, 1, 3});  // in one of the tiles rebuilt below
    post->AddComponent<NavObstacle>()->size = {1, 2, 1};
    ASSERT_TRUE(nav.Build(*level));
    engine.Frame(kStep);
    NavPath path;
    ASSERT_EQ(nav.FindPath({-5, 0, 0}, {8, 0, 0}, path), NavPathStatus::Complete);
    NavHit hit;
    ASSERT_FALSE(nav.SamplePosition({-2, 0, 3}, 0.3f, hit));

    // The gap is bricked up for good: only the tiles around it are voxelised again.
    NavMeshBuilder bricked;
    bricked.Gather(*level);
    bricked.AddBox(Matrix4(1.0f), {0, 1, 0}, {0.5f, 2, 3}, false);
    ASSERT_TRUE(nav.RebuildTiles(bricked, {-1, 0, -2}, {1, 2, 2}));
    engine.Frame(kStep);
    EXPECT_EQ(nav.FindPath({-5, 0, 0}, {8, 0, 0}, path), NavPathStatus::Partial);
    EXPECT_FALSE(nav.SamplePosition({-2, 0, 3}, 0.3f, hit));  // the obstacle is cut into the new tiles too

    NavMeshBuilder open;
    open.Gather(*level);
    ASSERT_TRUE(nav.RebuildTiles(open, {-1, 0, -2}, {1, 2, 2}));
    engine.Frame(kStep);
    EXPECT_EQ(nav.FindPath({-5, 0, 0}, {8, 0, 0}, path), NavPathStatus::Complete);
}

void AddGround(const SceneObject& root, NavMeshBuilder& builder) {
    (void)root;
    // Two triangles of one quad, wound opposite ways: both count as floor.
    const Vector3 quad[] = {{-4, 0, -4}, {4, 0, -4}, {4, 0, 4}, {-4, 0, 4}};
    const int triangles[] = {0, 1, 2, 0, 3, 2};
    builder.AddTriangles(quad, triangles);
}

TEST_F(NavFixture, GatherersAddGeometryAndTrianglesCountFromBothSides) {
    NavMeshBuilder::AddGatherer(&AddGround);
    const bool built = nav.Build(*level);  // no NavMeshSource: the gatherer's quad only
    NavMeshBuilder::RemoveGatherer(&AddGround);
    ASSERT_TRUE(built);
    NavHit hit;
    EXPECT_TRUE(nav.SamplePosition({2, 0, -1}, 0.2f, hit));
    EXPECT_TRUE(nav.SamplePosition({-2, 0, 1}, 0.2f, hit));
    std::vector<Vector3> triangles;
    nav.CollectTriangles(triangles);
    EXPECT_FALSE(triangles.empty());
    EXPECT_EQ(triangles.size() % 3, 0u);
}

TEST_F(NavFixture, BadInputLogsOneErrorAndLeavesNoMesh) {
    LogCapture capture;
    EXPECT_FALSE(nav.Build(*level));
    Ground(5, 5);
    NavMeshSettings flat;
    flat.cellHeight = 0.0f;
    EXPECT_FALSE(nav.Build(*level, flat));
    NavMeshBuilder builder;
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}};
    const int triangle[] = {0, 1, 2};
    builder.AddTriangles(points, triangle);
    EXPECT_EQ(
        capture.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "NavMesh: no static geometry under 'Level' (add static colliders or NavMeshSource components)",
            "NavMesh: cell size and cell height must be positive",
            "NavMeshBuilder: triangle index 2 is outside the 2 vertices"}));
    EXPECT_FALSE(nav.IsBuilt());
    EXPECT_TRUE(builder.Empty());

    // Without a mesh queries answer with status values and agents stand.
    NavPath path;
    EXPECT_EQ(nav.FindPath({0, 0, 0}, {1, 0, 0}, path), NavPathStatus::Invalid);
    CountingAgent* agent = Agent({0, 0, 0}, {3, 0, 0});
    Run(10);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_EQ(agent->GetTransform()->Position(), Vector3(0.0f));
    // Building later takes the waiting agent in.
    ASSERT_TRUE(nav.Build(*level));
    ASSERT_GT(RunUntil([&] { return agent->reached > 0; }), 0);
}

}  // namespace
}  // namespace Platform
