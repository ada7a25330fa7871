/*
 * Checks that one registration call is enough for a template to use components from every engine
 * room. The test builds a template in memory with one child per component type, loads it into a
 * fresh engine, then looks up each component by child index.
 */
#include "platform/components/engine_components.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/animator.h"
#include "platform/assets/template_loader.h"
#include "platform/camera/camera.h"
#include "platform/fx/particle_system.h"
#include "platform/headless/demo_components.h"
#include "platform/log/log.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component_registry.h"
#include "platform/sensors/range_sensor.h"
#include "platform/ui/canvas.h"

namespace Platform {
namespace {

// The child must exist: the chain goes through its transform without a null check.
template <class T>
bool Has(SceneObject* root, int child) {
    return root->GetTransform()->GetChild(child)->GetSceneObject()->GetComponent<T>() != nullptr;
}

// One template naming a component of every engine room loads whole after the one registration call: the
// window used to register six rooms and refused a PathAgent or an Animator.
TEST(EngineComponents, OneCallRegistersEveryRoomForTemplates) {
    RegisterEngineComponents();
    // The second call shows that repeated registration leaves the loading below intact.
    RegisterEngineComponents();  // again: nothing changes
    LogCapture log;
    Engine engine;
    // The order matters: a name's index here is the child index in the checks below.
    const char* const rooms[] = {"PathAgent",      "Animator", "BoxCollider", "RangeSensor", "MeshRenderer",
                                 "ParticleSystem", "Camera",   "Canvas",      "DemoWalker"};
    std::string text = R"({"name": "Rooms", "children": [)";
    // Comparing pointers is enough to spot the first entry, as `type` is copied from this same
    // array. PathAgent gives {"name": "PathAgent", "components": [{"type": "PathAgent"}]}, and
    // each later entry starts with a comma.
    for (const char* type : rooms)
        text += std::string(type == rooms[0] ? "" : ", ") + R"({"name": ")" + type +
                R"(", "components": [{"type": ")" + type + R"("}]})";
    text += "]}";
    SceneObject* root = TemplateLoader::LoadTemplate(engine, text, "rooms.json", "Rooms");
    // Stops here on a failed load, since the checks below dereference the root.
    ASSERT_NE(root, nullptr) << testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_TRUE(Has<PathAgent>(root, 0));
    EXPECT_TRUE(Has<Animator>(root, 1));
    EXPECT_TRUE(Has<BoxCollider>(root, 2));
    EXPECT_TRUE(Has<RangeSensor>(root, 3));
    EXPECT_TRUE(Has<MeshRenderer>(root, 4));
    EXPECT_TRUE(Has<ParticleSystem>(root, 5));
    EXPECT_TRUE(Has<Camera>(root, 6));
    EXPECT_TRUE(Has<Canvas>(root, 7));
    EXPECT_TRUE(Has<DemoWalker>(root, 8));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace Platform
