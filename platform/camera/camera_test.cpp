/*
 * Checks the camera's conversions and the way the brain picks, blends and applies virtual cameras,
 * by running frames on an engine with a fixed step. The fixture gives each test its own engine, a
 * portrait screen and one tagged camera; AddVirtual adds virtual cameras and Run advances time in
 * equal steps. Tests that need a new pose at once set the default blend to 0, while the other
 * virtual camera tests rely on the first live one being a cut.
 */
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/components/engine_components.h"
#include "platform/device/screen.h"
#include "platform/scene/engine.h"

namespace Platform {
namespace {

constexpr float kStep = 1.0f / 60.0f;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraFixture : ::testing::Test {
    CameraFixture() {
        RegisterEngineComponents();
        // A known size lets the tests name pixels: the centre is (270, 480).
        Screen::SetSize(540, 960);
        SceneObject* o = engine.CreateObject("Main Camera");
        o->SetTag("MainCamera");
        camera = o->AddComponent<Camera>();
    }
    // The screen size is set through static calls, outside the engine, so it would otherwise carry
    // over into later tests.
    ~CameraFixture() override { Screen::Reset(); }

    // The brain picks only when a frame runs, so setting the priority after the component is added
    // has no effect on the outcome. The order of calls does matter, as it settles ties.
    VirtualCamera* AddVirtual(const char* name, const Vector3& position, int priority) {
        SceneObject* o = engine.CreateObject(name);
        o->GetTransform()->SetPosition(position);
        VirtualCamera* v = o->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        return v;
    }
    Vector3 CameraPosition() const { return camera->GetTransform()->Position(); }
    void Run(float seconds, float step = kStep) {
        // Adding 0.5 rounds to the nearest count: 0.5 s at 1/60 s is 30 frames, and a quotient
        // just under 30 would otherwise be cut to 29.
        for (int i = 0, n = static_cast<int>(seconds / step + 0.5f); i < n; ++i) engine.Frame(step);
    }

    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(CameraFixture, MainPrefersTheTaggedCamera) {
    engine.CreateObject("other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    // Disabling takes the tagged camera out of the brain's list, so the untagged one has to
    // answer.
    camera->SetEnabled(false);
    EXPECT_NE(Camera::Main(), nullptr);
    EXPECT_NE(Camera::Main(), camera);
}

TEST_F(CameraFixture, ScreenCenterRayIsTheCameraForward) {
    Transform* t = camera->GetTransform();
    t->SetPosition({3.0f, 10.0f, -4.0f});
    t->SetEulerAngles({60.0f, 25.0f, 0.0f});
    Ray ray = camera->ScreenPointToRay({270.0f, 480.0f});
    ExpectNear(ray.direction, t->Forward());
    // The ray starts on the near plane, not at the camera's position.
    ExpectNear(ray.origin, t->Position() + t->Forward() * camera->NearClipPlane());

    // Off centre: the ray's points land back on the pixel they came from, at their distance.
    const Vector2 pixel{40.0f, 900.0f};
    Ray side = camera->ScreenPointToRay(pixel);
    Vector3 screen = camera->WorldToScreenPoint(side.GetPoint(20.0f));
    // The values are pixels in the hundreds that went through a matrix inverse and back, so the
    // tolerance is wider than for unit vectors.
    EXPECT_NEAR(screen.x, pixel.x, 1e-2f);
    EXPECT_NEAR(screen.y, pixel.y, 1e-2f);
    // Depth is measured along the camera's forward axis, not along the slanted ray, hence the dot
    // product.
    EXPECT_NEAR(screen.z, glm::dot(side.GetPoint(20.0f) - t->Position(), t->Forward()), 1e-3f);  // depth
    // Top of the screen is up: a point above the centre line projects higher.
    EXPECT_GT(camera->WorldToViewportPoint(t->Position() + t->Forward() * 5.0f + t->Up()).y, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint(t->Position() + t->Forward() * 5.0f + t->Right()).x, 0.5f);
}

TEST_F(CameraFixture, BrainFollowsHighestPriorityTiesToTheMostRecentlyEnabled) {
    CameraBrain& brain = engine.Service<CameraBrain>();
    // Without blending, one frame is enough to put the main camera on the new pick.
    brain.SetDefaultBlend(0.0f);
    VirtualCamera* b = AddVirtual("b", {0, 0, 2}, 10);
    VirtualCamera* a = AddVirtual("a", {0, 0, 1}, 10);
    engine.Frame(kStep);
    EXPECT_EQ(brain.LiveCamera(), a);  // tie: enabled last
    ExpectNear(CameraPosition(), {0, 0, 1});

    // A higher priority wins although b was enabled first.
    b->SetPriority(11);
    engine.Frame(kStep);
    EXPECT_EQ(brain.LiveCamera(), b);
    EXPECT_TRUE(b->IsLive());
    ExpectNear(CameraPosition(), {0, 0, 2});

    // Changing a priority does not renew the activation stamp, so a is still the most recent.
    b->SetPriority(10);  // back to the tie, which goes to a again
    engine.Frame(kStep);
    EXPECT_EQ(brain.LiveCamera(), a);

    // An inactive object's virtual camera drops out of the choice, which leaves b alone.
    a->GetSceneObject()->SetActive(false);
    engine.Frame(kStep);
    EXPECT_EQ(brain.LiveCamera(), b);
    a->GetSceneObject()->SetActive(true);  // re-enabled: most recent again
    engine.Frame(kStep);
    EXPECT_EQ(brain.LiveCamera(), a);
}

TEST_F(CameraFixture, BlendEasesInAndOutOverTheDefaultTwoSeconds) {
    CameraBrain& brain = engine.Service<CameraBrain>();
    ASSERT_EQ(brain.DefaultBlend(), 2.0f);
    AddVirtual("from", {0, 0, 0}, 10)->fieldOfView = 40.0f;
    engine.Frame(kStep);  // first live camera: a cut
    ExpectNear(CameraPosition(), {0, 0, 0});
    EXPECT_FALSE(brain.IsBlending());

    VirtualCamera* to = AddVirtual("to", {10, 0, 0}, 11);
    to->fieldOfView = 60.0f;
    to->GetTransform()->SetEulerAngles({0, 90, 0});
    struct Sample {
        float at;      // seconds into the blend
        float weight;  // t²(3 − 2t)
    };
    float elapsed = 0.0f;
    // At 0.5 s of 2 s, t = 0.25 and the weight is 0.0625 * 2.5 = 0.15625, which puts x at 1.5625
    // and the field of view at 43.125.
    for (Sample s : {Sample{0.5f, 0.15625f}, Sample{1.0f, 0.5f}, Sample{1.5f, 0.84375f}}) {
        // Sample times count from the start of the blend, so only the time since the previous
        // sample is run.
        Run(s.at - elapsed);
        elapsed = s.at;
        EXPECT_TRUE(brain.IsBlending());
        EXPECT_NEAR(brain.BlendProgress(), s.weight, 1e-3f);
        EXPECT_NEAR(CameraPosition().x, 10.0f * s.weight, 1e-2f);
        EXPECT_NEAR(camera->FieldOfView(), 40.0f + 20.0f * s.weight, 1e-2f);
    }
    // The rotation turns evenly with the weight, so at 0.84375 it still has 90 * 0.15625, about 14
    // degrees, to go.
    EXPECT_NEAR(Math::Angle(camera->GetTransform()->Rotation(), Math::Euler({0, 90, 0})),
                90.0f * (1 - 0.84375f), 0.5f);
    // Brings the total to 2.1 s, past the end with a margin for rounding in the summed steps.
    Run(0.6f);
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(CameraPosition(), {10, 0, 0});
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60.0f);
}

TEST_F(CameraFixture, InterruptedBlendStartsFromWhereTheCameraIs) {
    CameraBrain& brain = engine.Service<CameraBrain>();
    AddVirtual("a", {0, 0, 0}, 10);
    engine.Frame(kStep);
    VirtualCamera* b = AddVirtual("b", {10, 0, 0}, 11);
    Run(1.0f);  // halfway: x = 5
    Vector3 midway = CameraPosition();
    EXPECT_NEAR(midway.x, 5.0f, 0.1f);
    // The running blend makes the brain start from a snapshot; starting from b's own state at x =
    // 10 would jump by 5 units.
    b->SetPriority(9);  // back to a: a fresh blend from the midway pose, no jump
    engine.Frame(kStep);
    // The first frame of the new blend has a weight of about 0.0002, so x moves by about 0.001,
    // well within the tolerance.
    EXPECT_NEAR(CameraPosition().x, midway.x, 0.01f);
    // One frame of this blend has already run, so two more seconds carry it past its end.
    Run(2.0f);
    ExpectNear(CameraPosition(), {0, 0, 0});
    EXPECT_EQ(brain.LiveCamera()->GetSceneObject()->Name(), "a");
}

// The follow body: a target that jumps 10 units; 99% of the gap closes in the damping time whatever the
// frame rate, and an undamped axis follows at once.
TEST_F(CameraFixture, FollowDampingIsPerAxisAndFrameRateIndependent) {
    // Both rates must reach the same positions after one second, which damping by a fixed share
    // per frame would not do.
    for (float step : {1.0f / 30.0f, 1.0f / 120.0f}) {
        SCOPED_TRACE(step);
        SceneObject* target = engine.CreateObject("hero");
        VirtualCamera* v = AddVirtual("follow", {0, 0, 0}, 20 + static_cast<int>(1.0f / step));
        v->SetFollow(target->GetTransform());
        v->followOffset = {0.0f, 6.5f, -3.0f};
        v->damping = {1.0f, 0.0f, 2.0f};
        engine.Service<CameraBrain>().SetDefaultBlend(0.0f);
        engine.Frame(step);
        ExpectNear(v->State().position, {0.0f, 6.5f, -3.0f});  // first update snaps

        target->GetTransform()->SetPosition({10.0f, 10.0f, 10.0f});
        engine.Frame(step);
        // The y damping is 0, so a single frame gives the full 10 + 6.5.
        EXPECT_FLOAT_EQ(v->State().position.y, 16.5f);
        // One step has run since the jump, so this completes exactly one second.
        Run(1.0f - step, step);
        EXPECT_NEAR(v->State().position.x, 9.9f, 1e-3f);          // 99% of 10 in 1 s
        // The share of the gap left is 0.01 to the power of time over damping: for z that is 0.01
        // to the power 1/2, or 0.1, so 9 of the 10 units are covered from -3.
        EXPECT_NEAR(v->State().position.z, -3.0f + 9.0f, 1e-3f);  // 90% of 10 in half its 2 s
        ExpectNear(CameraPosition(), v->State().position);
        // Both objects go, so the next rate starts with its own target and its own first update.
        engine.DestroyImmediate(v->GetSceneObject());
        engine.DestroyImmediate(target);
    }
}

TEST_F(CameraFixture, LookAtAimsAtItsTarget) {
    SceneObject* target = engine.CreateObject("target");
    target->GetTransform()->SetPosition({0, 0, 10});
    VirtualCamera* v = AddVirtual("aim", {0, 10, 0}, 10);
    v->SetLookAt(target->GetTransform());
    engine.Frame(kStep);
    // From (0, 10, 0) to (0, 0, 10) the direction is 45 degrees down, and the main camera has it
    // after one frame because the first live camera cuts.
    ExpectNear(camera->GetTransform()->Forward(), glm::normalize(Vector3(0, -10, 10)));
}

}  // namespace
}  // namespace Platform
