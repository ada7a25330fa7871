#pragma once
// Whole-file reads of data the game did not write itself (assets, the profile, replays): only a regular file
// of a bounded size, opened without blocking, so that a FIFO or a device in a file's place is refused at once
// and a huge file never reaches memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace Platform {

class TextFile {
public:
    enum class Status { Read, Missing, CannotOpen, CannotRead };

    // Missing: no such file (no error text). Otherwise `error` says why, for the caller to word: "Permission
    // denied", "not a regular file", "larger than 1 MiB (4294967296 bytes)". `out` is written only on Read.
    static Status Read(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                       std::string& error);

    // "16 MiB", "1 MiB", "512 KiB", "100 bytes": how messages state a limit.
    static std::string SizeText(std::size_t bytes);
};

}  // namespace Platform
