/*
 * Keeps integer preferences in one in-memory map, backed by a versioned JSON file. The first
 * access that needs the entries loads the file; reads and edits then work on memory alone, and
 * edits reach the disk only through Save. Loading is all or nothing: a file with any bad field is
 * ignored with a warning and the map stays empty. Saving writes a temporary file, syncs it and
 * renames it over the target. SetDirectory moves the store elsewhere and makes the next access
 * load again.
 */
#include "platform/prefs/player_prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "platform/assets/json_text.h"
#include "platform/assets/text_file.h"
#include "platform/log/log.h"

namespace Platform {
namespace {

using Entries = std::map<std::string, std::int32_t, std::less<>>;

// `loaded` tells an empty store that has been read from one not read yet; both have no entries.
struct PrefsState {
    std::filesystem::path directoryOverride;
    Entries entries;
    bool loaded = false;
};

PrefsState& State() {
    // Built on first call, so use during static initialisation elsewhere does not depend on
    // construction order.
    static PrefsState state;
    return state;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Tries the explicit folder, then XDG_DATA_HOME, then HOME, treating empty variables as unset. An
// empty path means there is no place for the file: Load then leaves the store empty and Save
// fails.
std::filesystem::path DefaultDirectory() {
    const char* explicitDir = std::getenv("TRAILBLADE_DATA_DIR");
    if (explicitDir != nullptr && *explicitDir != '\0') return explicitDir;
    // Relative XDG_DATA_HOME values are invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "trailblade";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "trailblade";
    return {};
}

// Keys end up as JSON strings, which must be UTF-8; reject anything the writer could not encode.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text must be caught before its continuation bytes
        // are read.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Indexed by sequence length: the lowest code point that really needs that many bytes.
        static constexpr std::uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF) return false;  // overlong or beyond Unicode
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;            // surrogate halves
        i += length;
    }
    return true;
}

// File reading
// -------------------------------------------------------------------------------------------------

// What was found, short enough for one log line.
std::string Describe(const nlohmann::json& value) {
    // Objects, arrays, booleans and null are named by type alone, since their content could be
    // long or adds nothing.
    if (!value.is_number() && !value.is_string()) return value.type_name();
    std::string text = value.dump();
    constexpr std::size_t longest = 40;
    if (text.size() > longest) text = text.substr(0, longest) + "...";
    return (value.is_number() ? "number " : "string ") + text;
}

std::string Pointer(std::string_view parent, const std::string& key) {
    // The library escapes the key, so "a/b" under /entries is reported as /entries/a~1b and not as
    // two levels.
    return (nlohmann::json::json_pointer(std::string(parent)) / key).to_string();
}

// Checks the layout field by field; on the first problem fills `error` with its JSON pointer and what was
// wrong.
std::optional<Entries> ParseEntries(const std::string& text, std::string& error) {
    nlohmann::json root;
    if (!Platform::JsonText::Parse(text, root, error)) return std::nullopt;
    if (!root.is_object()) {
        error = "expected an object at the top level, found " + Describe(root);
        return std::nullopt;
    }
    for (const auto& [key, value] : root.items()) {
        if (key != "version" && key != "entries") {
            error = Pointer("", key) + ": unexpected field";
            return std::nullopt;
        }
    }
    const auto version = root.find("version");
    if (version == root.end()) {
        error = "/version: missing";
        return std::nullopt;
    }
    // The type is checked as well because nlohmann compares numbers across types: a float of equal
    // value would pass the comparison alone.
    if (!version->is_number_integer() || *version != PlayerPrefs::fileVersion) {
        error = "/version: expected " + std::to_string(PlayerPrefs::fileVersion) + ", found " +
                Describe(*version);
        return std::nullopt;
    }
    const auto entries = root.find("entries");
    if (entries == root.end()) {
        error = "/entries: missing";
        return std::nullopt;
    }
    if (!entries->is_object()) {
        error = "/entries: expected an object, found " + Describe(*entries);
        return std::nullopt;
    }
    Entries result;
    for (const auto& [key, value] : entries->items()) {
        bool fits = false;
        // Unsigned values need their own branch, before the signed one, because is_number_integer
        // is true for them too. Read as int64, 18446744073709551615 would turn into -1 and seem to
        // fit. Floats such as 3.0 enter neither branch and are refused.
        if (value.is_number_unsigned()) {
            fits = value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()};
        } else if (value.is_number_integer()) {
            const auto wide = value.get<std::int64_t>();
            fits = wide >= std::numeric_limits<std::int32_t>::min() &&
                   wide <= std::numeric_limits<std::int32_t>::max();
        }
        if (!fits) {
            error = Pointer("/entries", key) + ": expected a 32-bit integer, found " + Describe(value);
            return std::nullopt;
        }
        result.emplace(key, value.get<std::int32_t>());
    }
    return result;
}

void Load() {
    PrefsState& state = State();
    state.entries.clear();
    // Set before reading, so a missing or unusable file is not tried again, and warned about
    // again, on every access. Only Reload or SetDirectory leads to another read.
    state.loaded = true;
    const std::filesystem::path file = PlayerPrefs::FilePath();
    if (file.empty()) return;
    std::string text;
    std::string error;
    switch (TextFile::Read(file, PlayerPrefs::maxFileBytes, text, error)) {
        case TextFile::Status::Missing:
            // No file yet is the normal first run, so there is no warning.
            return;
        case TextFile::Status::CannotOpen:
            error = "cannot open: " + error;
            break;
        case TextFile::Status::CannotRead:
            error = "cannot read: " + error;
            break;
        case TextFile::Status::Read:
            if (std::optional<Entries> parsed = ParseEntries(text, error)) {
                // Entries are replaced only after the whole file has passed, so a partly valid
                // file never leaves some of its values behind.
                state.entries = std::move(*parsed);
                return;
            }
            break;
    }
    Log::Warning("PlayerPrefs: ignoring " + file.string() + ": " + error);
}

PrefsState& Loaded() {
    PrefsState& state = State();
    if (!state.loaded) Load();
    return state;
}

// File writing
// -------------------------------------------------------------------------------------------------

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        // A signal may interrupt the call before any byte is written; that is no failure, so it is
        // tried again.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        // write may take fewer bytes than offered; the loop carries on with the rest.
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// Temporary file in the same folder, synced, then renamed over the target: readers and crashes see either the
// old file or the new one. The temporary name is fixed so a killed save leaves no pile of stray files.
bool WriteAtomically(const std::filesystem::path& directory, const std::filesystem::path& target,
                     std::string_view text, std::string& error) {
    // Kept beside the target because rename is atomic only within one file system.
    std::filesystem::path temp = target;
    temp += ".tmp";
    // O_TRUNC clears whatever an interrupted save left under this name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp.string() + ": " + ErrnoText(errno);
        return false;
    }
    // Keep the first failure and its errno; later steps (close, unlink) must not overwrite them.
    std::string failure;
    int failureErrno = 0;
    const auto fail = [&](std::string what) {
        if (!failure.empty()) return;
        failureErrno = errno;
        failure = std::move(what);
    };
    if (!WriteAll(fd, text)) {
        fail("cannot write " + temp.string());
    } else if (::fsync(fd) != 0) {
        fail("cannot sync " + temp.string());
    }
    // Closed on every path, and checked because some file systems report a write error only here.
    if (::close(fd) != 0) fail("cannot close " + temp.string());
    // After any earlier failure the target must stay untouched, so the rename is skipped and the
    // temporary file removed below.
    if (failure.empty() && ::rename(temp.c_str(), target.c_str()) != 0)
        fail("cannot rename " + temp.string());
    if (!failure.empty()) {
        error = failure + ": " + ErrnoText(failureErrno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename only lasts a power cut once the folder entry itself is on disk.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target already holds the new content at this point; false means only that it may not
    // survive a power cut.
    if (dirFd < 0 || ::fsync(dirFd) != 0) {
        error = "written, but cannot sync the folder " + directory.string() + ": " + ErrnoText(errno);
        if (dirFd >= 0) ::close(dirFd);
        return false;
    }
    ::close(dirFd);
    return true;
}

std::string Serialise(const Entries& entries) {
    // The ordered type keeps "version" ahead of "entries", and the map supplies keys in sorted
    // order, so equal entries produce identical text.
    nlohmann::ordered_json root;
    root["version"] = PlayerPrefs::fileVersion;
    // This reference points into root's storage. Adding another top-level field while it is in use
    // could move that storage and leave it dangling.
    nlohmann::ordered_json& out = root["entries"];
    // Without this an empty store would be written as null, which ParseEntries refuses because it
    // expects an object.
    out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : entries) out[key] = value;
    return root.dump(2) + "\n";
}

}  // namespace

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    const Entries& entries = Loaded().entries;
    const auto found = entries.find(key);
    return found == entries.end() ? defaultValue : found->second;
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    // Checked on entry because nlohmann's dump throws on invalid UTF-8, and one such key would
    // make the whole store impossible to save.
    if (!IsValidUtf8(key)) {
        Log::Error("PlayerPrefs: key is not valid UTF-8, value not stored");
        return;
    }
    Entries& entries = Loaded().entries;
    // The map's transparent comparator looks up a string_view directly; a string is built only
    // when the key is new.
    const auto found = entries.find(key);
    if (found != entries.end()) {
        found->second = value;
    } else {
        entries.emplace(std::string(key), value);
    }
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Loaded().entries.contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Entries& entries = Loaded().entries;
    const auto found = entries.find(key);
    if (found != entries.end()) entries.erase(found);
}

void PlayerPrefs::DeleteAll() {
    PrefsState& state = State();
    state.entries.clear();
    // Marking the store as loaded keeps the next access from bringing back the file's entries. The
    // file itself changes only on Save.
    state.loaded = true;
}

bool PlayerPrefs::Save() {
    // Loads first if nothing has yet, so that saving an untouched store writes back the file's
    // entries and not an empty map.
    const Entries& entries = Loaded().entries;
    const std::filesystem::path directory = Directory();
    if (directory.empty()) {
        Log::Error("PlayerPrefs: cannot save: no data folder (set TRAILBLADE_DATA_DIR or HOME)");
        return false;
    }
    const std::filesystem::path target = directory / fileName;
    std::error_code code;
    // The error_code overload reports a file system failure in `code` instead of throwing; a
    // folder that already exists is no error.
    std::filesystem::create_directories(directory, code);
    std::string error;
    if (code) {
        error = "cannot create the folder " + directory.string() + ": " + code.message();
    } else if (WriteAtomically(directory, target, Serialise(entries), error)) {
        return true;
    }
    Log::Error("PlayerPrefs: could not save " + target.string() + ": " + error);
    return false;
}

void PlayerPrefs::Reload() {
    // Reads at once and drops changes that were not saved.
    Load();
}

void PlayerPrefs::SetDirectory(const std::filesystem::path& directory) {
    PrefsState& state = State();
    // An empty path removes the override and returns to the environment's folder. Unsaved entries
    // are dropped, and the new folder is read at the next access.
    state.directoryOverride = directory;
    state.entries.clear();
    state.loaded = false;
}

std::filesystem::path PlayerPrefs::Directory() {
    const PrefsState& state = State();
    return state.directoryOverride.empty() ? DefaultDirectory() : state.directoryOverride;
}

std::filesystem::path PlayerPrefs::FilePath() {
    const std::filesystem::path directory = Directory();
    return directory.empty() ? std::filesystem::path() : directory / fileName;
}

}  // namespace Platform
