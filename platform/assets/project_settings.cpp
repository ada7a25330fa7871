/*
 * Turns the project's JSON settings into layer names in two stages: checking the text, then
 * changing the layer table. Load locates the file, reads it and hands the text to Apply, which can
 * also be called directly. Apply collects accepted pairs in a local list and returns at the first
 * problem, so the shared names in Layers stay untouched until the whole document has passed.
 */
#include "platform/assets/project_settings.h"

#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/json_text.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"

namespace Platform {
namespace {
constexpr std::string_view kFile = "data/project.json";
}  // namespace

bool ProjectSettings::Load() {
    std::filesystem::path path;
    // Find runs first because ReadText says nothing about a missing file; without this step that
    // failure would leave no log line.
    if (Resources::Find(kFile, path) != Resources::PathStatus::Found) {
        Log::Error(Resources::Label(kFile) + ": missing project settings");
        return false;
    }
    std::string text;
    if (!Resources::ReadText(kFile, text)) return false;  // the store logged why
    return Apply(text, Resources::Label(kFile));
}

// A document without "layers", such as {}, succeeds and changes nothing, and layers it does not
// list keep their present names.
bool ProjectSettings::Apply(std::string_view text, std::string_view file) {
    const std::string where(file);
    nlohmann::json doc;
    std::string syntax;
    if (!JsonText::Parse(text, doc, syntax)) {
        Log::Error(where + ": " + syntax);
        return false;
    }
    if (!doc.is_object()) {
        Log::Error(where + ": /: expected an object, found " + JsonText::Describe(doc));
        return false;
    }
    std::vector<std::pair<int, std::string>> layers;
    for (const auto& [key, value] : doc.items()) {
        if (key != "layers") {
            Log::Error(where + ": /" + key + ": expected one of \"layers\", found an unknown key");
            return false;
        }
        if (!value.is_object()) {
            Log::Error(where + ": /layers: expected an object of layer numbers to names, found " +
                       JsonText::Describe(value));
            return false;
        }
        for (const auto& [number, name] : value.items()) {
            int layer = -1;
            // from_chars stops at the first character it cannot use and still reports success, so
            // "9a" yields 9 with end on the 'a'; comparing end with the end of the key refuses it.
            // An empty key or a number too big for int sets error instead.
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), layer);
            const std::string pointer = "/layers/" + number;
            if (error != std::errc() || end != number.data() + number.size() || layer < FirstUserLayer ||
                layer >= Layers::Count) {
                Log::Error(where + ": " + pointer + ": expected a layer number from " +
                           std::to_string(FirstUserLayer) + " to " + std::to_string(Layers::Count - 1) +
                           ", found \"" + number + "\"");
                return false;
            }
            // The type test must come first: get<std::string> throws on a value that is not a
            // string.
            if (!name.is_string() || name.get<std::string>().empty()) {
                Log::Error(where + ": " + pointer + ": expected a non-empty layer name, found " +
                           JsonText::Describe(name));
                return false;
            }
            // The engine's layers keep their names, and NameToLayer answers the lowest layer of a name.
            for (int engineLayer = 0; engineLayer < FirstUserLayer; ++engineLayer)
                if (Layers::LayerToName(engineLayer) == name.get<std::string>()) {
                    Log::Error(where + ": " + pointer + ": expected a name no other layer has, found \"" +
                               name.get<std::string>() + "\" (the engine's layer " +
                               std::to_string(engineLayer) + ")");
                    return false;
                }
            // The JSON object hands out its keys in string order, so "10" comes before "9". With
            // both named "A", 10 is already in the list when 9 is checked, and the message points
            // at 9 and names 10.
            for (const auto& [other, otherName] : layers)
                if (otherName == name.get<std::string>()) {
                    Log::Error(where + ": " + pointer + ": expected a name no other layer has, found \"" +
                               otherName + "\" (also layer " + std::to_string(other) + ")");
                    return false;
                }
            layers.emplace_back(layer, name.get<std::string>());
        }
    }
    for (auto& [layer, name] : layers) Layers::SetName(layer, std::move(name));
    return true;
}

}  // namespace Platform
