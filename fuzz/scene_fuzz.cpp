// Scene files (`scenes/<name>.json`) through the scene manager, over a running scene of one object, with the
// shipped templates at hand. A refused file logs one error line naming it and leaves the running scene as it
// was, with no dormant object or cached template behind; an accepted one replaces the scene, keeps no
// dormant forest and holds finite values in every field.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_components.h"
#include "fuzz/fuzz_support.h"
#include "platform/assets/resources.h"
#include "platform/assets/scene_manager.h"
#include "platform/assets/template_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace {

constexpr const char* harness = "scene";

// Objects of the running scene, checking each on the way.
std::size_t CheckLiveTrees(const Platform::Engine& engine) {
    std::size_t count = 0;
    for (Platform::SceneObject* root : engine.Roots())
        Fuzz::ForEachObject(root, [&count](Platform::SceneObject* object) {
            ++count;
            FUZZ_CHECK(harness, !object->IsTemplate(), "a dormant object is part of the running scene");
            for (const auto& component : object->Components())
                Fuzz::ExpectFiniteFields(harness, *component, object->Name() + "/" + component->TypeName());
        });
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Fuzz::RegisterAllComponents();
        Platform::Resources::SetRoot(Fuzz::ScratchFolder::Of(harness).CopyShippedAssets());
        return true;
    }();
    (void)ready;
    const std::string_view text = Fuzz::Text(data, size);
    Fuzz::ScratchFolder::Of(harness).Write("assets/scenes/fuzz.json", text);

    Platform::Engine engine;
    Platform::SceneObject* keeper = engine.CreateObject("Keeper");
    Platform::LogCapture capture;
    const bool loaded = Platform::SceneManager::LoadScene("fuzz");
    if (!loaded) {
        Fuzz::ExpectOneError(harness, capture, "assets/scenes/fuzz.json: ");
        FUZZ_CHECK(harness,
                   engine.Roots().size() == 1 && engine.Roots()[0] == keeper && !keeper->IsDestroyed(),
                   "a refused scene changed the running scene");
        FUZZ_CHECK(harness, engine.ObjectCount() == 1, "a refused scene left objects alive");
        FUZZ_CHECK(harness, Platform::SceneManager::ActiveSceneName().empty(),
                   "a refused scene took the name");
        engine.Frame(0.0f);
        FUZZ_CHECK(harness, Fuzz::FuzzProbe::alive == 0, "a refused scene left components alive");
        return 0;
    }
    Fuzz::ExpectNoError(harness, capture);
    Fuzz::ExpectPlainJson(harness, text);
    FUZZ_CHECK(harness, !Platform::SceneManager::ActiveSceneName().empty(), "a loaded scene has no name");
    const std::size_t live = CheckLiveTrees(engine);
    engine.Service<Platform::TemplateStore>().Clear();
    FUZZ_CHECK(harness, engine.ObjectCount() == live, "the dormant forest of a loaded scene stayed alive");
    return 0;
}
