#pragma once
// Loading scenes by name: `scenes/<name>.json` under the asset root becomes the running scene of the current
// engine. Objects kept alive (DontDestroyOnLoad, or "keepAlive" in the file) survive later loads.

#include <string>
#include <string_view>

namespace Platform {

class SceneManager {
public:
    // Builds the file's dormant forest, replaces the running scene by live copies of it, marks the copies of
    // "keepAlive" objects, then destroys the forest. False, with one error line and the running scene
    // untouched, when the scene is missing or malformed.
    static bool LoadScene(std::string_view name);
    // The loaded scene's "name" (the name it was loaded by when the file gives none); empty before any load.
    static std::string ActiveSceneName();
};

}  // namespace Platform
