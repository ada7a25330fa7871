#pragma once
// Builds dormant trees of scene objects from template and scene files (the format is described in
// docs/architecture.md, "Templates and scenes").
//
// A malformed file logs exactly one error line, "<file>: <JSON pointer>: expected <what>, found <what>" (or
// the parser's message with line, column and byte for a syntax error); the caller then gets nothing, and
// every object the load made, including templates it cached on the way, is destroyed again.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/engine.h"

namespace Platform {

class TemplateLoader {
public:
    struct Scene {
        std::string name;                    // the file's "name"; empty when it gives none
        std::vector<SceneObject*> roots;     // dormant, in file order
        std::vector<std::size_t> keepAlive;  // positions in `roots` of the objects marked "keepAlive"
    };

    // The dormant template `text` describes. `file` names it in messages; `defaultName` names its root when
    // the file gives no name. Null when the text is malformed.
    static SceneObject* LoadTemplate(Engine& engine, std::string_view text, std::string_view file,
                                     std::string_view defaultName);
    // A scene file's dormant forest (ids are shared across the whole file). False when the text is malformed.
    static bool LoadScene(Engine& engine, std::string_view text, std::string_view file, Scene& out);

private:
    friend class TemplateStore;
    // `loadingRoot` receives the root as soon as it exists, so that files further down the load can name the
    // template being built.
    static SceneObject* Build(Engine& engine, std::string_view text, std::string_view file,
                              std::string_view defaultName, Ref<SceneObject>* loadingRoot);
};

}  // namespace Platform
