#include <gtest/gtest.h>

#include <vector>

#include "platform/app/application_focus.h"
#include "platform/app/window_runner.h"

namespace Platform {
namespace {

// Every interleaving of focus and minimise events reports one pause and one resume.
TEST(ApplicationFocus, ReportsEachPauseAndResumeOnce) {
    struct Step {
        bool focus;  // which event: focus (true) or minimise (false)
        bool value;
        int expected;  // 1 pause, 0 resume, -1 nothing
    };
    const std::vector<std::vector<Step>> orders = {
        {{true, false, 1}, {false, true, -1}, {false, false, -1}, {true, true, 0}},
        {{false, true, 1}, {true, false, -1}, {true, true, -1}, {false, false, 0}},
        {{true, false, 1}, {true, false, -1}, {true, true, 0}, {true, true, -1}},
        {{false, false, -1}, {true, true, -1}},  // restored or focused while running: nothing
    };
    for (std::size_t o = 0; o < orders.size(); ++o) {
        SCOPED_TRACE(o);
        ApplicationFocus focus;
        for (const Step& s : orders[o]) {
            std::optional<bool> change = s.focus ? focus.SetFocused(s.value) : focus.SetMinimized(s.value);
            EXPECT_EQ(change.has_value() ? (*change ? 1 : 0) : -1, s.expected);
        }
        EXPECT_FALSE(focus.Paused());
    }
}

// SDL reports the mouse in window points from the top-left, touches in 0..1 of the window; the engine wants
// drawable pixels from the bottom-left, also on a high-DPI drawable twice the window's size.
TEST(WindowRunner, PointerPositionsBecomeBottomLeftPixels) {
    const Vector2 window{540.0f, 960.0f};
    EXPECT_EQ(WindowRunner::PointToPixel({0, 0}, window, window), Vector2(0.0f, 960.0f));
    EXPECT_EQ(WindowRunner::PointToPixel({540, 960}, window, window), Vector2(540.0f, 0.0f));
    EXPECT_EQ(WindowRunner::PointToPixel({100, 200}, window, window * 2.0f), Vector2(200.0f, 1520.0f));
    EXPECT_EQ(WindowRunner::TouchToPixel({0.25f, 0.25f}, window * 2.0f), Vector2(270.0f, 1440.0f));
}

}  // namespace
}  // namespace Platform

#include "platform/app/scene_debug_shapes.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/sensors/range_sensor.h"

namespace Platform {
namespace {

// The overlay's shapes: colliders where physics placed them and sensor ranges, only when asked.
TEST(SceneDebugShapes, DrawsCollidersAndSensorsWhereTheyAre) {
    Engine engine;
    SceneObject* crate = engine.CreateObject("crate");
    crate->GetTransform()->SetPosition({3, 0, 0});
    crate->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    SceneObject* hero = engine.CreateObject("hero");
    hero->AddComponent<CapsuleCollider>()->SetTrigger(true);
    hero->AddComponent<RangeSensor>()->SetRange(4.0f);
    SceneDebugShapes shapes(engine);
    engine.Frame(1.0f / 60.0f);  // a physics step places the bodies
    DebugDraw& draw = engine.Service<DebugDraw>();
    EXPECT_TRUE(draw.Lines().empty());
    draw.Collect();
    int boxEdges = 0, trigger = 0, onSensorSphere = 0;
    for (const DebugLine& l : draw.Lines()) {
        if (l.color.g == 1.0f && l.color.r < 0.5f) {  // solid: the crate's edges, around x = 3
            ++boxEdges;
            EXPECT_NEAR(std::abs(l.from.x - 3.0f), 1.0f, 1e-4f);
        }
        trigger += l.color.r == 1.0f && l.color.b < 0.5f ? 1 : 0;
        onSensorSphere +=
            std::abs(glm::length(l.from) - 4.0f) < 1e-3f && std::abs(glm::length(l.to) - 4.0f) < 1e-3f;
    }
    EXPECT_EQ(boxEdges, 12);
    EXPECT_GT(trigger, 0);
    EXPECT_EQ(onSensorSphere, 3 * 24);  // the sensor's three great circles around the hero at the origin
}

}  // namespace
}  // namespace Platform
