/*
 * Turns JSON text or values given in code into shared, read-only materials, and caches those
 * loaded by name. Load checks the cache, resolves the file and hands its text to Parse, which
 * checks each key and stops at the first problem with a message that starts with a JSON pointer.
 * Both Parse and Make end in Finish, which derives the remaining state from the fields already
 * set. The cache is the one piece of shared mutable state here, and its mutex is held only around
 * map access, not while a file is read or parsed.
 */
#include "platform/render/material.h"

#include <filesystem>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/assets/json_text.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/render/texture_names.h"

namespace Platform {

namespace {

using Json = nlohmann::json;

// The default branch covers the signed, unsigned and floating-point number types, which a person
// editing the file sees as one kind.
const char* KindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::discarded:
            return "nothing";
        default:
            return "a number";
    }
}

// An empty pointer means the document root and is shown as "/", so an array at the top level gives
// "/: expected an object, found an array".
std::string Problem(const std::string& pointer, const char* expected, const Json& found) {
    std::string text = (pointer.empty() ? "/" : pointer) + ": expected " + expected + ", found ";
    text += KindOf(found);
    return text;
}

// Colour channels and tiling: finite as floats and not negative (-0 is read as 0, so no sign bit reaches
// the shaders).
constexpr const char* kChannel = "a number of at least 0 within float range";

// Writes `out` only on success; on failure `error` holds the whole message.
bool ReadChannel(const Json& j, const std::string& pointer, float& out, std::string& error) {
    if (!j.is_number()) {
        error = Problem(pointer, "a number", j);
        return false;
    }
    float value = 0.0f;
    if (!JsonText::FloatOf(j, value) || value < 0.0f) {
        error = pointer + ": expected " + kChannel + ", found " + JsonText::Describe(j);
        return false;
    }
    out = value + 0.0f;  // -0 + 0 is +0
    return true;
}

// Returns -1 for a character that is not a hex digit, which ReadColor tests before using the
// value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const Json& j, const std::string& pointer, Color& out, std::string& error) {
    static const char* expected = "[r, g, b] or [r, g, b, a] numbers in 0..1, or \"#rrggbb\" / \"#rrggbbaa\"";
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // The sizes include the '#': 7 for six digits, 9 for eight.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float channels[4] = {1, 1, 1, 1};
            bool ok = true;
            // Takes two digits per step, so i / 2 is the channel. In "#cc4d33" the first pair
            // gives 12 * 16 + 12 = 204, and 204 / 255 = 0.8. With only six digits the loop ends
            // after three channels and alpha keeps its initial 1.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]);
                int lo = HexDigit(s[i + 2]);
                ok = ok && hi >= 0 && lo >= 0;
                if (ok) channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {channels[0], channels[1], channels[2], channels[3]};
                return true;
            }
        }
        // Reached by strings of the wrong shape and by those with a bad digit, so both get the
        // same message with the text quoted.
        error = pointer + ": expected " + expected + ", found \"" + s + "\"";
        return false;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        error = Problem(pointer, expected, j);
        // The kind alone would not explain a wrong length, so the count is added: "found an array
        // of 2".
        if (j.is_array()) error += " of " + std::to_string(j.size());
        return false;
    }
    // Channels collect here first, so `out` is untouched if a later one fails, and a three-number
    // array leaves alpha at 1.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!ReadChannel(j[i], pointer + "/" + std::to_string(i), channels[i], error)) return false;
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

struct Cache {
    std::mutex mutex;
    // The transparent comparator std::less<> lets Load look up a string_view without building a
    // std::string.
    std::map<std::string, std::shared_ptr<const Material>, std::less<>> loaded;
};

Cache& MaterialCache() {
    // Built on first use; the language makes that initialisation safe across threads.
    static Cache cache;
    return cache;
}

}  // namespace

// Must run after the colour and texture are set, since it reads both. It can turn `transparent` on
// but not off, which is why Parse has to restore an explicit false afterwards.
void Material::Finish() {
    textureId = TextureNames::Intern(texture);
    if (color.a < 1.0f) transparent = true;
}

std::shared_ptr<const Material> Material::Make(std::string materialName, Color materialColor,
                                               Color emissionColor, std::string textureName,
                                               bool isTransparent) {
    auto m = std::make_shared<Material>();
    m->name = std::move(materialName);
    m->color = materialColor;
    m->emission = emissionColor;
    m->texture = std::move(textureName);
    m->transparent = isTransparent;
    m->Finish();
    return m;
}

std::shared_ptr<const Material> Material::Parse(std::string materialName, std::string_view text,
                                                std::string& error) {
    Json root;
    if (!JsonText::Parse(text, root, error)) return nullptr;
    if (!root.is_object()) {
        error = Problem("", "an object", root);
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->name = std::move(materialName);
    // Records that the key was present, because a written false and the default false look the
    // same in the material.
    bool transparencySet = false;
    for (const auto& [key, value] : root.items()) {
        std::string pointer = "/" + key;
        if (key == "color") {
            if (!ReadColor(value, pointer, m->color, error)) return nullptr;
        } else if (key == "emission") {
            if (!ReadColor(value, pointer, m->emission, error)) return nullptr;
        } else if (key == "texture") {
            if (!value.is_string()) {
                error = Problem(pointer, "an image path under assets/", value);
                return nullptr;
            }
            m->texture = value.get<std::string>();
            // An empty path is accepted and means no texture; any other must pass the resource
            // name rules.
            if (!m->texture.empty() && !Resources::IsValidName(m->texture)) {
                error = pointer + ": expected an image path under assets/, found \"" + m->texture + "\"";
                return nullptr;
            }
        } else if (key == "tiling") {
            if (!value.is_array() || value.size() != 2) {
                error = Problem(pointer, "[x, y] numbers", value);
                return nullptr;
            }
            for (std::size_t i = 0; i < 2; ++i)
                if (!ReadChannel(value[i], pointer + "/" + std::to_string(i),
                                 m->tiling[static_cast<glm::length_t>(i)], error))
                    return nullptr;
        } else if (key == "transparent" || key == "unlit" || key == "additive") {
            if (!value.is_boolean()) {
                error = Problem(pointer, "true or false", value);
                return nullptr;
            }
            (key == "unlit"      ? m->unlit
             : key == "additive" ? m->additive
                                 : m->transparent) = value.get<bool>();
            transparencySet = transparencySet || key == "transparent";
        } else {
            error =
                pointer +
                ": expected one of color, emission, texture, tiling, transparent, unlit, additive, found an "
                "unknown key";
            return nullptr;
        }
    }
    // Has to be worked out before Finish, which may overwrite the flag. With an alpha of 0.5 and
    // "transparent": false, Finish sets the flag to true and the line after it puts false back.
    bool explicitOpaque = transparencySet && !m->transparent;
    m->Finish();
    if (explicitOpaque) m->transparent = false;
    return m;
}

std::shared_ptr<const Material> AssetLoader<Material>::Load(std::string_view name) {
    Cache& cache = MaterialCache();
    {
        std::lock_guard lock(cache.mutex);
        auto found = cache.loaded.find(name);
        if (found != cache.loaded.end()) return found->second;
    }
    std::string path = "materials/";
    path += name;
    path += ".json";
    std::filesystem::path found;
    // An invalid name takes the Refused branch without reaching Find.
    switch (Resources::IsValidName(path) ? Resources::Find(path, found) : Resources::PathStatus::Refused) {
        case Resources::PathStatus::Refused: {
            std::string line = "Material: refused name \"";
            line += name;
            line += "\"";
            Log::Error(line);
            return nullptr;
        }
        case Resources::PathStatus::Missing:  // quiet: the caller names where the name came from
            return nullptr;
        case Resources::PathStatus::Found:
            break;
    }
    std::string text;
    if (!Resources::ReadText(path, text)) return nullptr;  // the store logged why
    const std::string label = Resources::Label(path);
    std::string error;
    std::shared_ptr<const Material> material = Material::Parse(std::string(name), text, error);
    if (!material) {
        Log::Error(label + ": " + error);
        return nullptr;
    }
    std::lock_guard lock(cache.mutex);
    // emplace leaves an existing entry in place, so a cached material is not replaced. Failures
    // return before this point and are not remembered, so a later Load of that name tries the file
    // again.
    cache.loaded.emplace(std::string(name), material);
    return material;
}

void AssetLoader<Material>::ClearCache() {
    Cache& cache = MaterialCache();
    std::lock_guard lock(cache.mutex);
    // Drops only the cache's references; materials still held elsewhere stay alive through their
    // shared pointers.
    cache.loaded.clear();
}

}  // namespace Platform
