#include "platform/ui/ui_sprite_library.h"

#include <map>

namespace Platform {
namespace {

struct LibraryState {
    std::map<std::string, std::shared_ptr<const UiSprite>, std::less<>> sprites;
    UiSpriteLibrary::Provider provider;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

}  // namespace

void UiSpriteLibrary::Add(std::string name, UiSprite sprite) {
    State().sprites[std::move(name)] = std::make_shared<const UiSprite>(std::move(sprite));
}

std::shared_ptr<const UiSprite> UiSpriteLibrary::Find(std::string_view name) {
    LibraryState& state = State();
    if (auto it = state.sprites.find(name); it != state.sprites.end()) return it->second;
    if (!state.provider) return nullptr;
    std::shared_ptr<const UiSprite> found = state.provider(name);
    if (found) state.sprites.emplace(std::string(name), found);
    return found;
}

void UiSpriteLibrary::SetProvider(Provider provider) {
    State().provider = std::move(provider);
}

void UiSpriteLibrary::Clear() {
    State().sprites.clear();
    State().provider = nullptr;
}

}  // namespace Platform
