#pragma once
// The resource store: read-only asset files under one root folder, and the dormant templates built from
// `templates/<name>.json` under it.
//
// Root: `SetRoot(path)` when set, else the environment variable TRAILBLADE_ASSETS, else the source tree's
// `assets/` folder. Asset names are relative paths with '/' separators that stay inside the root: absolute
// paths, "." and ".." parts, empty parts, backslashes, NUL and symlinks resolving outside the root are
// refused.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/scene/scene_object.h"

namespace Platform {

class Resources {
public:
    enum class PathStatus { Found, Missing, Refused };

    // Root folder
    // ---------------------------------------------------------------------------------------------- An empty
    // path goes back to TRAILBLADE_ASSETS or the built-in default. Templates cached from the old root are
    // forgotten (they stay dormant in their engine until it ends).
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();
    static std::uint64_t RootVersion();  // changes with every SetRoot

    // Templates
    // ------------------------------------------------------------------------------------------------ The
    // root of the dormant template `templates/<name>.json`, built on first use and cached by the current
    // engine. Null without a message when there is no such file; a refused name or a malformed file logs one
    // error. Make live copies with `Engine::Instantiate`.
    static SceneObject* Load(std::string_view name);
    template <class T>
    static T* Load(std::string_view name) {
        SceneObject* root = Load(name);
        return root != nullptr ? root->GetComponent<T>() : nullptr;
    }

    // Other asset files
    // ---------------------------------------------------------------------------------------- Reads
    // `relativePath` under the root. False without a message when the file is missing; a refused path or a
    // failed read logs one error. Text files larger than maxTextBytes, or holding a NUL byte, are refused.
    static bool ReadText(std::string_view relativePath, std::string& out);
    static constexpr std::size_t maxTextBytes = std::size_t{16} << 20;

    // Quiet checks, for loaders that word their own messages.
    static bool IsValidName(std::string_view relativePath);
    static PathStatus Find(std::string_view relativePath, std::filesystem::path& out);
    // How messages name a file: "assets/" and the path under the root, never the machine's absolute path.
    static std::string Label(std::string_view relativePath);
};

}  // namespace Platform
