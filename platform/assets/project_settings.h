#pragma once
// Project-wide settings kept as data: the named layers (`data/project.json`). Loaded once at start-up by the
// program, before the first scene, so templates can name layers.
//
//   {"layers": {"8": "Hero", "9": "Enemy"}}
//
// Layers 0 to 7 are the engine's own (2 is "Ignore Raycast", the one ray casts skip) and cannot be renamed.

#include <string_view>

namespace Platform {

class ProjectSettings {
public:
    static constexpr int FirstUserLayer = 8;

    // Applies `data/project.json` under the resource root; false, with one error line and no layer changed,
    // when the file is missing or malformed.
    static bool Load();
    // The same from text; `file` names the source in messages.
    static bool Apply(std::string_view text, std::string_view file);
};

}  // namespace Platform
