#pragma once
// Reads the game data file (assets/data/game_data.json) through the declared fields of GameData, records
// and lists included. Templates are written {"asset": "<template name>"} and materials
// {"asset": "<material name>"}; enums may be written by name. Beyond the shape of its fields the file must
// hold five hero rows and two enemy rows (found by position, kind - 1) and a first death material.
//
// A broken file gives one error line, "<file>: <JSON pointer>: expected <what>, found <what>" (text that is
// not JSON: "<file>: line L, column C (byte B): <message>"; a material or template file that is itself
// broken: that file's own line), and the target is left exactly as it was: the file is read into a
// temporary that replaces the target only when all of it was read.

#include <filesystem>
#include <string>
#include <string_view>

#include "game/data/game_data.h"

namespace Trailblade {

class GameDataFile {
public:
    static constexpr std::string_view DefaultAsset = "data/game_data.json";

    // `name` is an asset under the resource root ("data/game_data.json"); logs the one line on failure.
    static bool Load(std::string_view name, GameData& out);
    // A file anywhere on disk; the line names it as given.
    static bool LoadFile(const std::filesystem::path& path, GameData& out);
    // The text of a file labelled `file` in messages; on failure `error` holds the line, nothing is logged by
    // this reader (an asset it names may log its own).
    static bool Parse(std::string_view text, std::string_view file, GameData& out, std::string& error);
};

}  // namespace Trailblade
