#pragma once
// Sprites by name for the whole program: those added in code, then those a provider finds, then the files
// `sprites/<name>.json` of the resource store (read once; a broken file logs one error line). Images and
// templates name them through AssetRef<UiSprite>.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/asset_ref.h"
#include "platform/ui/ui_sprite.h"

namespace Platform {

class UiSpriteLibrary {
public:
    using Provider = std::function<std::shared_ptr<const UiSprite>(std::string_view name)>;

    static void Add(std::string name, UiSprite sprite);
    // The named sprite, or null when nobody knows it (a missing file is not an error here).
    static std::shared_ptr<const UiSprite> Find(std::string_view name);
    // A sprite file's text; null with `error` set ("/rect: expected ..., found ...") when it is malformed.
    static std::shared_ptr<const UiSprite> Parse(std::string_view json, std::string& error);
    static void SetProvider(Provider provider);
    static void Clear();  // sprites read or added, and the provider
};

template <>
struct AssetLoader<UiSprite> {
    static std::shared_ptr<const UiSprite> Load(std::string_view name) { return UiSpriteLibrary::Find(name); }
};

}  // namespace Platform
