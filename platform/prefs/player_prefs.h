#pragma once
// The persistent key-value preference store: named 32-bit integer entries kept between runs in one JSON file,
// `prefs.json` in the player's data folder. Main thread only; one process writes the folder at a time.
//
// The store loads lazily on first use. Reading is strict: a missing file is an empty store; a file that
// cannot be read (not a regular file, larger than maxFileBytes), is not valid JSON (a NUL byte included) or
// does not have the expected layout is also read as empty, with one warning line, and stays on disk
// untouched until the next successful Save() replaces it. Save() writes
// atomically (temporary file, fsync, rename, fsync of the folder), so a crash or kill leaves either the old
// file or the new one.
//
// File layout: {"version": 1, "entries": {"gold": 250, "sound": 1}}

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace Platform {

class PlayerPrefs {
public:
    // Entries: changes stay in memory until Save().
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Disk: Save() returns false (after one error line) when the file could not be replaced; the old file is
    // then left as it was. Reload() drops unsaved changes and reads the file again now.
    static bool Save();
    static void Reload();

    // Folder: $TRAILBLADE_DATA_DIR if set, else $XDG_DATA_HOME/trailblade, else ~/.local/share/trailblade.
    // SetDirectory() points the store somewhere else (tests use a temporary folder); it drops unsaved changes
    // and the next use loads from the new folder. An empty path goes back to the default folder.
    static void SetDirectory(const std::filesystem::path& directory);
    static std::filesystem::path Directory();
    static std::filesystem::path FilePath();

    static constexpr std::string_view fileName = "prefs.json";
    static constexpr std::size_t maxFileBytes = std::size_t{1} << 20;  // a larger file is refused unread
    static constexpr int fileVersion = 1;
};

}  // namespace Platform
