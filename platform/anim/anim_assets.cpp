#include "platform/anim/anim_assets.h"

#include <filesystem>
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

// `logged` is set when this call logged why the asset is null (a refused name, a file that cannot be read or
// is broken); a missing file and a failure remembered from before log nothing.
template <class T, class ParseFn>
std::shared_ptr<const T> LoadCached(Cache<T>& cache, std::string_view name, const std::string& path,
                                    const char* what, ParseFn parse, bool& logged) {
    logged = false;
    ForgetOnRootChange();
    if (const auto found = cache.find(name); found != cache.end()) return found->second;
    std::shared_ptr<const T> loaded;
    std::filesystem::path found;
    if (!Resources::IsValidName(name)) {
        Log::Error(std::string("Animation: refused ") + what + " name \"" + std::string(name) +
                   "\": asset names are relative paths inside the asset folder");
        logged = true;
    } else if (Resources::Find(path, found) !=
               Resources::PathStatus::Missing) {  // read, or refused by the store
        std::string text;
        if (Resources::ReadText(path, text)) loaded = parse(text);
        logged = loaded == nullptr;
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
    bool logged = false;
    return LoadCached(
        Controllers(), name, path, "controller",
        [&](const std::string& text) { return AnimatorController::Parse(text, Label(path)); }, logged);
}

std::shared_ptr<const AnimationClip> AnimAssets::Clip(std::string_view name) {
    bool logged = false;
    return Clip(name, logged);
}

std::shared_ptr<const AnimationClip> AnimAssets::Clip(std::string_view name, bool& logged) {
    const std::string path = ClipPath(name);
    return LoadCached(
        Clips(), name, path, "clip",
        [&](const std::string& text) { return AnimationClip::Parse(text, Label(path), std::string(name)); },
        logged);
}

void AnimAssets::ClearCache() {
    Controllers().clear();
    Clips().clear();
}

}  // namespace Platform
