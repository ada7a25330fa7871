// Template files (`templates/<name>.json`) through the resource store, with the shipped templates beside the
// fuzzed one so that it can include them. A refused file logs one error line naming it and leaves no object,
// component or cached template behind; an accepted one is a dormant tree the store hands out again, with
// finite values in every field.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "fuzz/fuzz_components.h"
#include "fuzz/fuzz_support.h"
#include "platform/assets/resources.h"
#include "platform/assets/template_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace {

constexpr const char* harness = "template";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Fuzz::RegisterAllComponents();
        Platform::Resources::SetRoot(Fuzz::ScratchFolder::Of(harness).CopyShippedAssets());
        return true;
    }();
    (void)ready;
    const std::string_view text = Fuzz::Text(data, size);
    Fuzz::ScratchFolder::Of(harness).Write("assets/templates/fuzz.json", text);

    Platform::Engine engine;
    Platform::LogCapture capture;
    Platform::SceneObject* root = Platform::Resources::Load("fuzz");
    auto& store = engine.Service<Platform::TemplateStore>();
    if (root == nullptr) {
        Fuzz::ExpectOneError(harness, capture, "assets/templates/fuzz.json: ");
        FUZZ_CHECK(harness, engine.ObjectCount() == 0, "a refused template left objects alive");
        FUZZ_CHECK(harness, store.Peek("fuzz") == nullptr, "a refused template stayed in the store");
        engine.Frame(0.0f);  // frees what was destroyed
        FUZZ_CHECK(harness, Fuzz::FuzzProbe::alive == 0, "a refused template left components alive");
        return 0;
    }
    Fuzz::ExpectNoError(harness, capture);
    Fuzz::ExpectPlainJson(harness, text);
    FUZZ_CHECK(harness, root->IsTemplate(), "an accepted template is not dormant");
    FUZZ_CHECK(harness, Platform::Resources::Load("fuzz") == root,
               "the store built an accepted template twice");
    Fuzz::ForEachObject(root, [](Platform::SceneObject* object) {
        FUZZ_CHECK(harness, object->IsTemplate(), "an object of an accepted template is not dormant");
        for (const auto& component : object->Components())
            Fuzz::ExpectFiniteFields(harness, *component, object->Name() + "/" + component->TypeName());
    });
    return 0;
}
