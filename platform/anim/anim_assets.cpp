#include "platform/anim/anim_assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/log/log.h"

namespace Platform {
namespace {

// The one place that touches the file system. It follows the resource store's rules (root from
// TRAILBLADE_ASSETS or the source tree's assets/, names stay inside it) and is meant to become a call of
// Resources::ReadText once that store is part of the build.
std::filesystem::path AssetRoot() {
    if (const char* env = std::getenv("TRAILBLADE_ASSETS"); env != nullptr && *env != '\0') return env;
    return TB_SOURCE_ASSET_DIR;
}

bool IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    while (true) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        name.remove_prefix(slash + 1);
    }
}

// False when the file is missing or unreadable.
bool ReadAssetText(const std::string& relativePath, std::string& out) {
    std::ifstream in(AssetRoot() / relativePath, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    out = std::move(text).str();
    return true;
}

template <class T>
using Cache = std::map<std::string, std::shared_ptr<const T>, std::less<>>;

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
    if (const auto found = cache.find(name); found != cache.end()) return found->second;
    std::shared_ptr<const T> loaded;
    if (!IsValidName(name)) {
        Log::Error(std::string("Animation: refused ") + what + " name \"" + std::string(name) +
                   "\": asset names are relative paths inside the asset folder");
    } else if (std::string text; ReadAssetText(path, text)) {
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
