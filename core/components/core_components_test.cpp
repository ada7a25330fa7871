#include "core/components/core_components.h"

#include <gtest/gtest.h>

#include "core/pool/fast_pool_manager.h"
#include "core/tick/tick_manager.h"
#include "platform/anim/animator.h"
#include "platform/assets/template_loader.h"
#include "platform/log/log.h"
#include "platform/nav/path_agent.h"

namespace Nimbra::Core::Runtime {
namespace {

using namespace Platform;

// The program's one call (trailblade makes it in both modes) also brings the engine's rooms: a template that
// names core and engine components side by side loads.
TEST(CoreComponents, TheProgramsRegistrationLoadsCoreAndEngineComponents) {
    RegisterCoreComponents();
    RegisterCoreComponents();  // again: nothing changes
    LogCapture log;
    Engine engine;
    SceneObject* root = TemplateLoader::LoadTemplate(engine, R"({"name": "Mixed", "components": [
        {"type": "PathAgent"}, {"type": "Animator"}, {"type": "TickManager"}, {"type": "FastPoolManager"}]})",
                                                     "mixed.json", "Mixed");
    ASSERT_NE(root, nullptr) << testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_NE(root->GetComponent<PathAgent>(), nullptr);
    EXPECT_NE(root->GetComponent<Animator>(), nullptr);
    EXPECT_NE(root->GetComponent<TickManager::TickManager>(), nullptr);
    EXPECT_NE(root->GetComponent<Pool::FastPoolManager>(), nullptr);
}

}  // namespace
}  // namespace Nimbra::Core::Runtime
