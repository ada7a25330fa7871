#pragma once
// Sprites by name for the whole program. Whoever loads sprite sheets adds them (or installs a provider that
// finds them on demand); images and templates name them through AssetRef<UiSprite>.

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
    // The named sprite: added ones first, then the provider (its answer is kept); null when neither knows it.
    static std::shared_ptr<const UiSprite> Find(std::string_view name);
    static void SetProvider(Provider provider);
    static void Clear();  // sprites and provider
};

template <>
struct AssetLoader<UiSprite> {
    static std::shared_ptr<const UiSprite> Load(std::string_view name) { return UiSpriteLibrary::Find(name); }
};

}  // namespace Platform
