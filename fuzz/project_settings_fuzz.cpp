// Project settings (`data/project.json`, platform/assets/project_settings.h). A refused file logs one error
// line naming it and the JSON pointer and renames no layer; an accepted one names exactly the layers it lists
// (checked against an independent read of the text) and never an engine layer.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/assets/project_settings.h"
#include "platform/scene/scene_object.h"

namespace {

constexpr const char* harness = "project_settings";

using Names = std::array<std::string, Platform::Layers::Count>;

Names Snapshot() {
    Names names;
    for (int i = 0; i < Platform::Layers::Count; ++i)
        names[static_cast<std::size_t>(i)] = Platform::Layers::LayerToName(i);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    static const Names initial = Snapshot();
    // As at start-up, when the file is read: only the engine's layers have names.
    for (int i = Platform::ProjectSettings::FirstUserLayer; i < Platform::Layers::Count; ++i)
        Platform::Layers::SetName(i, "");
    const Names before = Snapshot();

    Platform::LogCapture capture;
    const bool applied = Platform::ProjectSettings::Apply(text, "fuzz.json");
    const Names after = Snapshot();
    if (!applied) {
        Fuzz::ExpectOneError(harness, capture, "fuzz.json: ");
        FUZZ_CHECK(harness, after == before, "a refused file renamed a layer");
        return 0;
    }
    Fuzz::ExpectNoError(harness, capture);
    Fuzz::ExpectPlainJson(harness, text);
    for (int i = 0; i < Platform::ProjectSettings::FirstUserLayer; ++i)
        FUZZ_CHECK(harness, after[static_cast<std::size_t>(i)] == initial[static_cast<std::size_t>(i)],
                   "an accepted file renamed an engine layer");
    std::map<int, std::string> listed;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    FUZZ_CHECK(harness, doc.is_object(), "an accepted file is not a JSON object");
    if (const auto layers = doc.find("layers"); layers != doc.end())
        for (const auto& [number, name] : layers->items()) {
            int layer = -1;
            std::from_chars(number.data(), number.data() + number.size(), layer);
            listed[layer] = name.get<std::string>();
        }
    for (int i = Platform::ProjectSettings::FirstUserLayer; i < Platform::Layers::Count; ++i) {
        const auto found = listed.find(i);
        const std::string& want = found != listed.end() ? found->second : before[static_cast<std::size_t>(i)];
        FUZZ_CHECK(harness, after[static_cast<std::size_t>(i)] == want,
                   "a layer has another name than the file gives");
    }
    for (const auto& [layer, name] : listed)
        FUZZ_CHECK(harness, Platform::Layers::NameToLayer(name) == layer,
                   "a listed name does not find its layer");
    return 0;
}
