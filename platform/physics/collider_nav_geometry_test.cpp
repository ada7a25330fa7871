#include "platform/physics/collider_nav_geometry.h"

#include <gtest/gtest.h>

#include "platform/components/engine_components.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace Platform {
namespace {

struct LevelOfColliders : ::testing::Test {
    LevelOfColliders() {
        RegisterEngineComponents();
        level = engine.CreateObject("Level");
        Box({0, -0.25f, 0}, {12, 0.5f, 12});  // ground, top at y = 0
    }
    SceneObject* Box(const Vector3& at, const Vector3& size) {
        SceneObject* o = engine.CreateObject("box", level->GetTransform());
        o->GetTransform()->SetPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // Walking from x = -4 to x = 4 at z = 0 past a wall across z in [-6, 3] at x = 0.
    float Detour() {
        EXPECT_TRUE(nav.Build(*level));
        NavPath path;
        EXPECT_EQ(nav.FindPath({-4, 0, 0}, {4, 0, 0}, path), NavPathStatus::Complete);
        return path.Length();
    }
    Engine engine;
    NavMesh& nav = engine.Service<NavMesh>();
    SceneObject* level = nullptr;
};

TEST_F(LevelOfColliders, StaticCollidersAreTheNavmeshGeometry) {
    Box({0, 1, -1.5f}, {0.5f, 2, 9});
    EXPECT_GT(Detour(), 10.0f);  // around the wall's end at z = 3, not straight through (8)
}

TEST_F(LevelOfColliders, TriggersMovingBodiesAndDoorsDoNotBlock) {
    Box({0, 1, -1.5f}, {0.5f, 2, 9})->GetComponent<BoxCollider>()->SetTrigger(true);
    Box({0, 1, 1}, {0.5f, 2, 4})->AddComponent<Rigidbody>()->SetKinematic(true);
    Box({0, 1, -4}, {0.5f, 2, 4})->AddComponent<NavObstacle>()->SetEnabled(false);  // an open door
    EXPECT_NEAR(Detour(), 8.0f, 0.5f);
}

}  // namespace
}  // namespace Platform
