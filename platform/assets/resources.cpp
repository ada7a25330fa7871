/*
 * Maps relative asset names to files under one root, and reads text or loads templates from there.
 * Find does the path work: it checks the name's spelling, resolves links and confirms that the
 * result still lies under the root. ReadText builds on it and adds the size limit, the NUL check
 * and the log lines. Load leaves the name and the building to the current engine's TemplateStore
 * and words some of its failures. The root and its version are shared by the whole process.
 */
#include "platform/assets/resources.h"
#include "platform/assets/json_text.h"

#include <cstdlib>

#include "platform/assets/field_reader.h"
#include "platform/assets/template_store.h"
#include "platform/assets/text_file.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace Platform {
namespace {

struct RootState {
    std::filesystem::path root;  // empty: not set by code
    std::uint64_t version = 1;
};

// A local static is built on first use, so static initialisers in other source files can already
// call SetRoot or Root.
RootState& State() {
    static RootState state;
    return state;
}

// True when `path` lies inside `root` (both canonical), compared part by part so "/a/bc" is not inside
// "/a/b".
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& root) {
    // The walk ends with the root's parts, so whatever follows them in path is accepted. A path
    // equal to the root counts as inside; Find's regular-file test then turns that one away.
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator of the root
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

void LogRefused(std::string_view what, std::string_view name) {
    Log::Error("Resources: refused " + std::string(what) + " " + JsonText::Quote(name) +
               ": asset names are relative paths inside the asset folder");
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    State().root = std::move(root);
    // Goes up even when the same root is set again, so a cache holding the old number sees a
    // change.
    ++State().version;
}

// Worked out anew on each call; the environment variable is consulted when SetRoot gave no path,
// and an empty one counts as unset.
std::filesystem::path Resources::Root() {
    if (!State().root.empty()) return State().root;
    if (const char* env = std::getenv("TRAILBLADE_ASSETS"); env != nullptr && *env != '\0') return env;
    return TB_SOURCE_ASSET_DIR;
}

std::uint64_t Resources::RootVersion() {
    return State().version;
}

bool Resources::IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    // Takes one part per turn. "a//b" fails on its second part and "a/" on the empty part after
    // the slash; a name is accepted once its last part, the one with no slash after it, passes.
    while (true) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        name.remove_prefix(slash + 1);
    }
}

Resources::PathStatus Resources::Find(std::string_view relativePath, std::filesystem::path& out) {
    if (!IsValidName(relativePath)) return PathStatus::Refused;
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(Root(), error);
    if (error) return PathStatus::Missing;
    // The name check above matters here: joining an absolute path would replace the root.
    // canonical also follows links, which the name check cannot see, so IsInside compares real
    // locations.
    const std::filesystem::path full = std::filesystem::canonical(root / relativePath, error);
    if (error) return PathStatus::Missing;  // no such file, or a dangling link
    if (!IsInside(full, root)) return PathStatus::Refused;
    if (!std::filesystem::is_regular_file(full, error)) return PathStatus::Missing;
    out = full;
    return PathStatus::Found;
}

std::string Resources::Label(std::string_view relativePath) {
    return "assets/" + std::string(relativePath);
}

bool Resources::ReadText(std::string_view relativePath, std::string& out) {
    std::filesystem::path path;
    switch (Find(relativePath, path)) {
        case PathStatus::Missing:
            return false;
        case PathStatus::Refused:
            LogRefused("path", relativePath);
            return false;
        case PathStatus::Found:
            break;
    }
    std::string error;
    switch (TextFile::Read(path, maxTextBytes, out, error)) {
        case TextFile::Status::Read:
            break;
        // The file can vanish between Find and this read, and is then as quietly missing as above.
        case TextFile::Status::Missing:
            return false;
        case TextFile::Status::CannotOpen:
        case TextFile::Status::CannotRead:
            Log::Error("Resources: cannot read " + Label(relativePath) + ": " + error);
            return false;
    }
    // The JSON parser would stop at a NUL and take the text before it for the whole file.
    if (!JsonText::CheckText(out, error)) {
        Log::Error(Label(relativePath) + ": " + error);
        // The text was already read into out; clearing it keeps the refused content from the
        // caller.
        out.clear();
        return false;
    }
    return true;
}

SceneObject* Resources::Load(std::string_view name) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("Resources: no engine to load template \"" + std::string(name) + "\" into");
        return nullptr;
    }
    TemplateStore::Status status = TemplateStore::Status::Loaded;
    SceneObject* root = engine->Service<TemplateStore>().Load(name, status);
    // The switch affects logging alone: root goes back as the store returned it, whatever the
    // status.
    switch (status) {
        case TemplateStore::Status::Refused:
            LogRefused("template name", name);
            break;
        case TemplateStore::Status::Cycle:
            Log::Error("Resources: template " + JsonText::Quote(name) +
                       " is requested while it is being built");
            break;
        case TemplateStore::Status::TooDeep:
            Log::Error("Resources: template " + JsonText::Quote(name) + " is requested " +
                       std::to_string(TemplateStore::maxNesting) + " templates deep");
            break;
        default:
            break;  // loaded, missing (quiet) or broken (the loader logged it)
    }
    return root;
}

}  // namespace Platform
