// Material files (`materials/<name>.json`, platform/render/material.h) through the material cache. A refused
// file logs one error line naming it and the JSON pointer, and nothing of it stays cached (the same name
// loads afresh once the file is fixed); an accepted one holds finite values and is shared on the next load.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "platform/assets/resources.h"
#include "platform/render/material.h"

namespace {

constexpr const char* harness = "material";

bool Finite(const Platform::Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs on the first input only; the root then stays set for the life of the process.
    static const bool ready = [] {
        Platform::Resources::SetRoot(Fuzz::ScratchFolder::Of(harness).Path() / "assets");
        return true;
    }();
    (void)ready;
    const std::string_view text = Fuzz::Text(data, size);
    Fuzz::ScratchFolder::Of(harness).Write("assets/materials/fuzz.json", text);
    // Every input uses the same name, so without this an earlier input's material could be
    // returned and the new file never read.
    Platform::AssetLoader<Platform::Material>::ClearCache();

    Platform::LogCapture capture;
    const std::shared_ptr<const Platform::Material> material =
        Platform::AssetLoader<Platform::Material>::Load("fuzz");
    if (material == nullptr) {
        Fuzz::ExpectOneError(harness, capture, "assets/materials/fuzz.json: ", "not valid JSON");
        // The cache is deliberately not cleared here. The second load must reach the new file by
        // itself, and since "{}" sets nothing, a colour or texture left from the refused file
        // would show against the defaults.
        Fuzz::ScratchFolder::Of(harness).Write("assets/materials/fuzz.json", "{}");
        const auto fixed = Platform::AssetLoader<Platform::Material>::Load("fuzz");
        FUZZ_CHECK(harness, fixed != nullptr && fixed->color == Platform::Color{} && fixed->texture.empty(),
                   "a refused material stayed cached");
        return 0;
    }
    Fuzz::ExpectNoError(harness, capture);
    Fuzz::ExpectPlainJson(harness, text);
    FUZZ_CHECK(harness, material->name == "fuzz", "an accepted material lost its name");
    FUZZ_CHECK(harness,
               Finite(material->color) && Finite(material->emission) && std::isfinite(material->tiling.x) &&
                   std::isfinite(material->tiling.y),
               "an accepted material holds a value that is not finite");
    FUZZ_CHECK(harness, material->texture.empty() || Platform::Resources::IsValidName(material->texture),
               "an accepted texture path leaves the asset folder");
    // A separate parse, needed because the material alone can't tell whether the file gave
    // "transparent" or left it to be derived.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    FUZZ_CHECK(harness, doc.is_object(), "an accepted material is not a JSON object");
    // Without the key, alpha 0.5 must give a transparent material and alpha 1 an opaque one. A
    // file that has the key is not compared here.
    if (!doc.contains("transparent"))
        FUZZ_CHECK(harness, material->transparent == (material->color.a < 1.0f),
                   "transparency does not follow the colour's alpha");
    // Compares addresses, not contents. The first pointer is still held, so a second read could
    // not produce an object at the same address.
    FUZZ_CHECK(harness, Platform::AssetLoader<Platform::Material>::Load("fuzz") == material,
               "an accepted material was read twice");
    return 0;
}
