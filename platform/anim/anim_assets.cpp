#include "platform/anim/anim_assets.h"

#include <map>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"

namespace Platform {
namespace {

template <class T>
using Cache = std::map<std::string, std::shared_ptr<const T>, std::less<>>;

// The caches hold what was read under one asset root; a new root starts them afresh.
void ForgetOnRootChange() {
    static std::uint64_t root = 0;
    if (root == Resources::RootVersion()) return;
    root = Resources::RootVersion();
    AnimAssets::ClearCache();
}

Cache<AnimatorController>& Controllers() {
    static Cache<AnimatorController> cache;
    return cache;
}
Cache<AnimationClip>& Clips() {
    static Cache<AnimationClip> cache;
    return cache;
}

template <class T, class ParseFn>
std::shared_ptr<const T> LoadCached(Cache<T>& cache, std::string_view name, const std::string& path,
                                    const char* what, ParseFn parse) {
    ForgetOnRootChange();
    if (const auto found = cache.find(name); found != cache.end()) return found->second;
    std::shared_ptr<const T> loaded;
    if (!Resources::IsValidName(name)) {
        Log::Error(std::string("Animation: refused ") + what + " name \"" + std::string(name) +
                   "\": asset names are relative paths inside the asset folder");
    } else if (std::string text; Resources::ReadText(path, text)) {
        loaded = parse(text);
    }
    cache.emplace(std::string(name), loaded);
    return loaded;
}

}  // namespace

std::string AnimAssets::ControllerPath(std::string_view name) {
    return "anim/" + std::string(name) + ".controller.json";
}
std::string AnimAssets::ClipPath(std::string_view name) {
    return "anim/" + std::string(name) + ".clip.json";
}
std::string AnimAssets::Label(std::string_view relativePath) {
    return "assets/" + std::string(relativePath);
}

std::shared_ptr<const AnimatorController> AnimAssets::Controller(std::string_view name) {
    const std::string path = ControllerPath(name);
    return LoadCached(Controllers(), name, path, "controller",
                      [&](const std::string& text) { return AnimatorController::Parse(text, Label(path)); });
}

std::shared_ptr<const AnimationClip> AnimAssets::Clip(std::string_view name) {
    const std::string path = ClipPath(name);
    return LoadCached(Clips(), name, path, "clip", [&](const std::string& text) {
        return AnimationClip::Parse(text, Label(path), std::string(name));
    });
}

void AnimAssets::ClearCache() {
    Controllers().clear();
    Clips().clear();
}

}  // namespace Platform
