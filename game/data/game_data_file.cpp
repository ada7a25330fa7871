/*
 * Turns JSON text into a complete GameData or refuses it whole with a single error line. Parse
 * works in a fixed order: syntax, material names, fields, completeness, then templates, and hands
 * the result to the caller last. Load and LoadFile differ in where the text comes from, and both
 * log what Parse reports. A helper that fails has either worded the error or, where a loader
 * already wrote the line, set `logged`.
 */
#include "game/data/game_data_file.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/field_reader.h"
#include "platform/assets/json_text.h"
#include "platform/assets/resources.h"
#include "platform/assets/text_file.h"
#include "platform/log/log.h"

namespace Trailblade {
namespace {

using Json = nlohmann::json;
using Platform::FieldKind;
using Platform::FieldList;
using Platform::FieldReader;
using Platform::FieldRef;
using Platform::JsonText::Describe;
using Platform::JsonText::Quote;

// Material names are checked quietly before the reader loads them, so that a missing material gets this
// file's line (the material loader would word its own); a material file that exists but is broken keeps
// the material loader's line as the one line.
bool CheckMaterial(const Json& value, const std::string& pointer, std::string& error, bool& logged) {
    if (!value.is_object() || value.size() != 1 || !value.contains("asset"))
        return true;  // the reader words it
    const Json& name = value["asset"];
    if (!name.is_string() || name.get_ref<const std::string&>().empty()) return true;
    const std::string path = "materials/" + name.get<std::string>() + ".json";
    std::filesystem::path found;
    if (!Platform::Resources::IsValidName(path) ||
        Platform::Resources::Find(path, found) != Platform::Resources::PathStatus::Found) {
        error = pointer + "/asset: expected the name of a material under assets/materials, found " +
                Describe(name);
        return false;
    }
    // Loaded here to learn early whether the file is broken. `logged` then tells Parse to leave
    // its error empty, or the same fault would be reported twice.
    if (!Platform::AssetLoader<Platform::Material>::Load(name.get_ref<const std::string&>())) {
        logged = true;
        return false;
    }
    return true;
}

bool CheckMaterials(const Json& doc, std::string& error, bool& logged) {
    // On a document that is not an object, find gives end(), so it passes here and is left to the
    // field reader.
    const auto config = doc.find("gameConfig");
    if (config == doc.end() || !config->is_object()) return true;
    // These keys are listed by hand: a new material field in GameConfig needs its name added here,
    // or its missing file is not caught by this check.
    for (const char* key : {"On", "Off"})
        if (const auto it = config->find(key); it != config->end())
            if (!CheckMaterial(*it, std::string("/gameConfig/") + key, error, logged)) return false;
    if (const auto mats = config->find("heroDieMats"); mats != config->end() && mats->is_array())
        for (std::size_t i = 0; i < mats->size(); ++i)
            if (!CheckMaterial((*mats)[i], "/gameConfig/heroDieMats/" + std::to_string(i), error, logged))
                return false;
    return true;
}

// Templates by name: {"asset": name} only (the file has no objects of its own to point at).
bool Resolve(GameData& data, const FieldReader& reader, std::string& error, bool& logged) {
    // The list refers to the fields of `data` itself, so the Reset at the end of the loop writes
    // straight into it.
    FieldList fields;
    data.VisitFields(fields);
    for (const FieldReader::PendingReference& pending : reader.references) {
        FieldRef field{FieldKind::Reference, nullptr};
        if (!FieldReader::Locate(fields, pending, field)) continue;
        const Json& value = *pending.value;
        Platform::Object* target = nullptr;
        if (!value.is_null()) {
            // Relies on the value being an object with at least one entry whose value is a string:
            // get_ref throws on another type, and only the first entry is looked at.
            const auto entry = value.begin();
            const std::string at = pending.pointer + "/" + entry.key();
            const auto& name = entry.value().get_ref<const std::string&>();
            if (entry.key() != "asset") {
                error = pending.pointer +
                        ": expected {\"asset\": template name} (this file has no ids), found " +
                        Describe(value);
                return false;
            }
            // Names that are refused or missing get this file's line; a template file that exists but is
            // broken keeps the template loader's line as the one line.
            const std::string path = "templates/" + name + ".json";
            std::filesystem::path found;
            if (!Platform::Resources::IsValidName(path) ||
                Platform::Resources::Find(path, found) != Platform::Resources::PathStatus::Found) {
                error = at + ": expected the name of a template under assets/templates, found " + Quote(name);
                return false;
            }
            // Asked only once a template is really needed, so data whose references are all null
            // resolves without an engine.
            if (Platform::Engine::Current() == nullptr) {
                error = at + ": expected a running engine to hold the template, found none";
                return false;
            }
            Platform::SceneObject* root = Platform::Resources::Load(name);
            if (root == nullptr) {
                logged = true;
                return false;
            }
            target = FieldReader::Fit(field, root);
            if (target == nullptr) {
                error = at + ": expected a template whose root fits this field, found " + Quote(name);
                return false;
            }
        }
        // A JSON null arrives here with a null target and empties the reference. Fields are filled
        // one by one, so a later failure leaves `data` half filled; Parse therefore passes a local
        // object and drops it.
        field.As<Platform::RefBase>().Reset(target);
    }
    return true;
}

// What every level needs of the data beyond the shape of its fields: a row for each kind (rows are found by
// position) and a material for the dead.
bool CheckComplete(const GameData& data, std::string& error) {
    const std::size_t heroRows = data.heroDatas.heroDatas.size();
    // Only the count is checked: 4 or 6 rows are refused, but two swapped rows pass and trade
    // their stats.
    if (heroRows != 5) {
        error = "/heroDatas/heroDatas: expected 5 rows (Barbarian to Assasin, in that order), found " +
                std::to_string(heroRows);
        return false;
    }
    const std::size_t enemyRows = data.enemyDatas.enemyDatas.size();
    // Find reads row type - 1, so with a single row Archer (2) would ask for index 1 and get null.
    if (enemyRows != 2) {
        error =
            "/enemyDatas/enemyDatas: expected 2 rows (Swordman, Archer), found " + std::to_string(enemyRows);
        return false;
    }
    // The empty test must come first, as front() on an empty vector is undefined. Entries after
    // the first may be null, since only [0] is used at death.
    if (data.gameConfig.heroDieMats.empty() || !data.gameConfig.heroDieMats.front().IsLoaded()) {
        error = data.gameConfig.heroDieMats.empty()
                    ? "/gameConfig/heroDieMats: expected at least one material, found none"
                    : "/gameConfig/heroDieMats/0: expected a material, found null";
        return false;
    }
    return true;
}

}  // namespace

// False with an empty `error` means the line is already in the log, so callers log only a
// non-empty one. `out` is written on success alone; after a refusal it still holds what it held
// before.
bool GameDataFile::Parse(std::string_view text, std::string_view file, GameData& out, std::string& error) {
    error.clear();
    Json doc;
    std::string parseError;
    if (!Platform::JsonText::Parse(text, doc, parseError)) {
        error = std::string(file) + ": " + parseError;
        return false;
    }
    bool logged = false;
    std::string problem;
    if (!CheckMaterials(doc, problem, logged)) {
        if (!logged) error = std::string(file) + ": " + problem;
        return false;
    }
    GameData read;
    FieldReader reader;
    if (!reader.Read(Platform::MakeFieldRef(read), doc, "")) {
        error = reader.GetProblem().Line(file);
        return false;
    }
    // Done before Resolve so that a wrong row count is refused before any template is loaded. With
    // 4 hero rows the line reads: file, then "/heroDatas/heroDatas: expected 5 rows", then "found
    // 4".
    if (!CheckComplete(read, problem)) {
        error = std::string(file) + ": " + problem;
        return false;
    }
    if (!Resolve(read, reader, problem, logged)) {
        if (!logged) error = std::string(file) + ": " + problem;
        return false;
    }
    out = std::move(read);
    return true;
}

bool GameDataFile::Load(std::string_view name, GameData& out) {
    const std::string label = Platform::Resources::Label(name);
    std::string text;
    if (!Platform::Resources::ReadText(name, text)) {
        // ReadText only says that it failed, so a second lookup picks out the missing file. The
        // name is validated first, which keeps a refused name from being looked up.
        std::filesystem::path found;
        if (Platform::Resources::IsValidName(name) &&
            Platform::Resources::Find(name, found) == Platform::Resources::PathStatus::Missing)
            Platform::Log::Error(label + ": no such file");
        return false;  // otherwise the store logged why
    }
    std::string error;
    if (Parse(text, label, out, error)) return true;
    if (!error.empty()) Platform::Log::Error(error);
    return false;
}

// Takes the path as given instead of finding it through Resources, though the same size limit
// applies. Materials and templates named inside the file are still looked up through Resources.
bool GameDataFile::LoadFile(const std::filesystem::path& path, GameData& out) {
    std::string text, why;
    switch (Platform::TextFile::Read(path, Platform::Resources::maxTextBytes, text, why)) {
        case Platform::TextFile::Status::Read:
            break;
        case Platform::TextFile::Status::Missing:
            Platform::Log::Error(path.string() + ": no such file");
            return false;
        default:
            Platform::Log::Error(path.string() + ": " + why);
            return false;
    }
    std::string error;
    if (Parse(text, path.string(), out, error)) return true;
    if (!error.empty()) Platform::Log::Error(error);
    return false;
}

}  // namespace Trailblade
