/*
 * Keeps one program-wide table of sprites by name and fills it on demand. Find answers from the
 * table first, then asks the provider, then reads and parses a JSON file, and stores the outcome,
 * null included. Parse checks the whole file before it builds a sprite, turns the pixel rectangle
 * into texture coordinates, and reports the first problem with its key. Nothing here takes a lock,
 * so callers on several threads have to be kept apart by other means.
 */
#include "platform/ui/ui_sprite_library.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/assets/json_text.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"

namespace Platform {
namespace {

struct LibraryState {
    // The transparent comparator lets Find look up a string_view without building a string.
    std::map<std::string, std::shared_ptr<const UiSprite>, std::less<>> sprites;  // null: no such file
    UiSpriteLibrary::Provider provider;
    std::uint64_t root = 0;  // the resource root the file sprites were read under
};

LibraryState& State() {
    // Built on first use, so sprites can be added during the static initialisation of other files.
    static LibraryState state;
    return state;
}

std::string Found(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(value.type_name()) + " " + text;
}

// Reads a fixed-length array of numbers within float range, at least `low` each.
bool Numbers(const nlohmann::json& root, const char* key, int count, float low, float* out,
             std::string& error, bool required) {
    auto it = root.find(key);
    // A missing optional key leaves `out` as it was, so callers put the default there beforehand.
    if (it == root.end()) {
        if (required) error = std::string("/") + key + ": expected a value, found nothing";
        return !required;
    }
    bool ok = it->is_array() && it->size() == static_cast<std::size_t>(count);
    // `ok` is tested before each access, so a value that is not an array, or has the wrong length,
    // is never indexed.
    for (int i = 0; ok && i < count; ++i) {
        const nlohmann::json& v = (*it)[static_cast<std::size_t>(i)];
        ok = JsonText::FloatOf(v, out[i]) && out[i] >= low;
    }
    if (!ok) {
        error = std::string("/") + key + ": expected " + std::to_string(count) + " numbers of at least " +
                std::to_string(static_cast<int>(low)) + ", found " + Found(*it);
    }
    return ok;
}

}  // namespace

void UiSpriteLibrary::Add(std::string name, UiSprite sprite) {
    // Replaces an entry of the same name, even a stored null; holders of the old sprite keep it
    // alive through their shared_ptr.
    State().sprites[std::move(name)] = std::make_shared<const UiSprite>(std::move(sprite));
}

std::shared_ptr<const UiSprite> UiSpriteLibrary::Parse(std::string_view json, std::string& error) {
    nlohmann::json root;
    if (!JsonText::Parse(json, root, error)) return nullptr;
    if (!root.is_object()) {
        error = "/: expected an object, found " + Found(root);
        return nullptr;
    }
    for (const auto& item : root.items()) {
        static const char* const known[] = {"texture", "textureSize", "rect", "pivot", "border"};
        if (std::find(std::begin(known), std::end(known), item.key()) == std::end(known)) {
            error = "/" + item.key() + ": unknown key";
            return nullptr;
        }
    }
    auto texture = root.find("texture");
    if (texture == root.end() || !texture->is_string() || texture->get<std::string>().empty()) {
        error = "/texture: expected an image path, found " +
                (texture == root.end() ? "nothing" : Found(*texture));
        return nullptr;
    }
    float imageSize[2] = {0, 0};
    // The minimum of 1 keeps the divisions below from dividing by zero.
    if (!Numbers(root, "textureSize", 2, 1.0f, imageSize, error, true)) return nullptr;
    float rect[4] = {0, 0, imageSize[0], imageSize[1]};
    if (!Numbers(root, "rect", 4, 0.0f, rect, error, false)) return nullptr;
    // The default rectangle fills the image and passes, so on failure the key exists and
    // root["rect"] inserts nothing.
    if (rect[0] + rect[2] > imageSize[0] || rect[1] + rect[3] > imageSize[1]) {
        error = "/rect: expected a rectangle inside the " + std::to_string(static_cast<int>(imageSize[0])) +
                "x" + std::to_string(static_cast<int>(imageSize[1])) + " texture, found " +
                Found(root["rect"]);
        return nullptr;
    }
    float pivot[2] = {rect[2] * 0.5f, rect[3] * 0.5f};
    if (!Numbers(root, "pivot", 2, -1e9f, pivot, error, false)) return nullptr;
    float border[4] = {0, 0, 0, 0};
    if (!Numbers(root, "border", 4, 0.0f, border, error, false)) return nullptr;

    auto sprite = std::make_shared<UiSprite>();
    sprite->texture = texture->get<std::string>();
    // In a 512x256 image the rectangle 128, 0, 128, 128 gives uvMin 0.25, 0 and uvMax 0.5, 0.5.
    sprite->uvMin = {rect[0] / imageSize[0], rect[1] / imageSize[1]};
    sprite->uvMax = {(rect[0] + rect[2]) / imageSize[0], (rect[1] + rect[3]) / imageSize[1]};
    sprite->size = {rect[2], rect[3]};
    sprite->pivot = {pivot[0], pivot[1]};
    sprite->border = {border[0], border[1], border[2], border[3]};
    return sprite;
}

std::shared_ptr<const UiSprite> UiSpriteLibrary::Find(std::string_view name) {
    LibraryState& state = State();
    if (state.root != Resources::RootVersion()) {  // a new asset root: files read under the old one go
        std::erase_if(state.sprites, [](const auto& entry) { return entry.second == nullptr; });
        state.root = Resources::RootVersion();
    }
    if (auto it = state.sprites.find(name); it != state.sprites.end()) return it->second;
    std::shared_ptr<const UiSprite> found;
    if (state.provider) found = state.provider(name);
    if (!found && Resources::IsValidName(name)) {
        const std::string path = "sprites/" + std::string(name) + ".json";
        if (std::string text; Resources::ReadText(path, text)) {
            std::string error;
            found = Parse(text, error);
            if (!found) Log::Error("Sprite " + Resources::Label(path) + ": " + error);
        }
    }
    // A null is stored as well, so a broken file is not parsed and logged again at every lookup.
    state.sprites.emplace(std::string(name), found);
    return found;
}

void UiSpriteLibrary::SetProvider(Provider provider) {
    // Names already in the table are not asked for again, so set the provider before they are
    // looked up.
    State().provider = std::move(provider);
}

void UiSpriteLibrary::Clear() {
    State().sprites.clear();
    State().provider = nullptr;
}

}  // namespace Platform
