// The preference file (`prefs.json`, platform/prefs/player_prefs.h). A refused file reads as an empty store
// with one warning line naming it, and stays on disk untouched; an accepted one holds exactly the entries
// the file lists (checked against an independent read of the text), and saving and reloading keeps them.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/prefs/player_prefs.h"

namespace {

constexpr const char* harness = "prefs";

// Binary mode keeps the bytes exact for the comparison with the input. A file that can't be opened
// reads as an empty string.
std::string ReadBack(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using Entries = std::map<std::string, std::int32_t>;

// The entries of a file of the documented layout, read without the store; nothing for any other text.
std::optional<Entries> Expected(std::string_view text) {
    // Must come before the parse, which would keep just the last of two equal keys and hide the
    // repeat.
    if (Fuzz::HasNul(text) || Fuzz::HasDuplicateKey(text)) return std::nullopt;
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    // Two members, both of them named here, means that any further key rules the file out. It also
    // makes the lookups below valid, since [] on a const object needs the key to exist.
    if (root.is_discarded() || !root.is_object() || root.size() != 2 || !root.contains("version") ||
        !root.contains("entries"))
        return std::nullopt;
    const nlohmann::json& version = root["version"];
    if (!version.is_number_integer() || version.get<std::int64_t>() != Platform::PlayerPrefs::fileVersion)
        return std::nullopt;
    if (!root["entries"].is_object()) return std::nullopt;
    Entries entries;
    for (const auto& [key, value] : root["entries"].items()) {
        if (!value.is_number_integer()) return std::nullopt;
        // The parser stores non-negative integers as unsigned, and they are compared that way:
        // 18446744073709551615 read as signed would become -1 and seem to fit. 2147483647 is kept,
        // 2147483648 is not.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int32_t>::max()})
                return std::nullopt;
        } else {
            const auto wide = value.get<std::int64_t>();
            if (wide < std::numeric_limits<std::int32_t>::min() ||
                wide > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
        }
        entries[key] = value.get<std::int32_t>();
    }
    return entries;
}

// Checks one direction only: each listed entry is in the store, but an extra one in the store goes
// unnoticed.
void ExpectEntries(const Entries& entries, const char* when) {
    for (const auto& [key, value] : entries) {
        FUZZ_CHECK(harness, Platform::PlayerPrefs::HasKey(key), std::string("an entry is missing ") + when);
        // The fallback differs from the value in its lowest bit, such as 5 for 4, so a lookup that
        // falls back can't pass as a match.
        FUZZ_CHECK(harness, Platform::PlayerPrefs::GetInt(key, value ^ 1) == value,
                   std::string("an entry has another value ") + when);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    const std::filesystem::path file =
        Fuzz::ScratchFolder::Of(harness).Path() / Platform::PlayerPrefs::fileName;
    Fuzz::ScratchFolder::Of(harness).Write(Platform::PlayerPrefs::fileName, text);
    Platform::PlayerPrefs::SetDirectory(Fuzz::ScratchFolder::Of(harness).Path());

    // Set up before the first lookup so that a warning from loading is caught. It stays in place
    // through the save and reload, whose silence is checked last.
    Platform::LogCapture capture;
    const bool probed = Platform::PlayerPrefs::HasKey("");  // loads the file
    const std::optional<Entries> expected = Expected(text);
    // The log decides which branch runs: a line means refused, silence means accepted. Each branch
    // then holds that verdict against the independent read, so a wrong refusal and a wrong
    // acceptance both fail.
    if (!capture.Lines().empty()) {
        const auto& lines = capture.Lines();
        FUZZ_CHECK(harness, lines.size() == 1 && lines[0].level == Platform::LogLevel::Warning,
                   "a refused file must log exactly one warning:" + Fuzz::Dump(capture));
        FUZZ_CHECK(harness, lines[0].text.starts_with("PlayerPrefs: ignoring " + file.string() + ": "),
                   "the warning must name the file:" + Fuzz::Dump(capture));
        FUZZ_CHECK(harness, !expected.has_value(),
                   "a file of the documented layout was refused:" + Fuzz::Dump(capture));
        FUZZ_CHECK(harness, !probed, "a refused file left entries in the store");
        FUZZ_CHECK(harness, ReadBack(file) == text, "a refused file was changed on disk");
        return 0;
    }
    FUZZ_CHECK(harness, expected.has_value(), "a file not of the documented layout was accepted");
    // An empty string is a legal JSON key, so the probe may rightly find an entry when the file
    // lists one.
    FUZZ_CHECK(harness, probed == expected->contains(""), "the store holds an entry the file does not list");
    ExpectEntries(*expected, "after loading");

    FUZZ_CHECK(harness, Platform::PlayerPrefs::Save(), "saving failed:" + Fuzz::Dump(capture));
    // Comparing whole maps also catches an extra entry in the saved file, which ExpectEntries
    // would miss.
    const std::optional<Entries> saved = Expected(ReadBack(file));
    FUZZ_CHECK(harness, saved.has_value() && *saved == *expected, "the saved file holds other entries");
    // Makes the second round of lookups depend on the saved file rather than on values still in
    // memory.
    Platform::PlayerPrefs::Reload();
    ExpectEntries(*expected, "after saving and reloading");
    FUZZ_CHECK(harness, capture.Lines().empty(), "saving and reloading logged:" + Fuzz::Dump(capture));
    return 0;
}
