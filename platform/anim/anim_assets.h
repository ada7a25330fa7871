#pragma once
// Controllers and clips by name, read once and shared: "hero" is `anim/hero.controller.json`, "humanoid_idle"
// is `anim/humanoid_idle.clip.json` under the asset folder (names may hold '/' for subfolders). A missing
// file gives null quietly, as the resource store does; a refused name or a broken file logs one error line,
// once: failures are remembered too.

#include <memory>
#include <string>
#include <string_view>

namespace Platform {

class AnimatorController;
class AnimationClip;

class AnimAssets {
public:
    static std::shared_ptr<const AnimatorController> Controller(std::string_view name);
    static std::shared_ptr<const AnimationClip> Clip(std::string_view name);
    // The same; `logged` tells that this call logged the line of a broken clip file, so that a controller
    // naming it adds none of its own.
    static std::shared_ptr<const AnimationClip> Clip(std::string_view name, bool& logged);

    // Forgets every loaded and failed asset (tests, a changed asset folder).
    static void ClearCache();

    // The file behind a name, relative to the asset folder, and how messages name it ("assets/anim/x...").
    static std::string ControllerPath(std::string_view name);
    static std::string ClipPath(std::string_view name);
    static std::string Label(std::string_view relativePath);
};

}  // namespace Platform
