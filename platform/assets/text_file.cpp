/*
 * Reads a regular file into a string under a byte limit, and words sizes for messages. Read checks
 * type and size on the open descriptor, then copies the content in chunks; once an error text is
 * set the remaining steps are skipped, and the descriptor is closed before the status is returned.
 */
#include "platform/assets/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

// Only exact multiples get a larger unit: 1048576 gives "1 MiB", while 1536 stays "1536 bytes".
std::string TextFile::SizeText(std::size_t bytes) {
    constexpr std::size_t kib = 1024;
    if (bytes >= kib * kib && bytes % (kib * kib) == 0) return std::to_string(bytes / (kib * kib)) + " MiB";
    if (bytes >= kib && bytes % kib == 0) return std::to_string(bytes / kib) + " KiB";
    return std::to_string(bytes) + " bytes";
}

TextFile::Status TextFile::Read(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                                std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return Status::Missing;
        error = std::strerror(errno);
        return Status::CannotOpen;
    }
    const std::string limit = "larger than " + SizeText(maxBytes);
    struct stat info {};
    // Asking the descriptor instead of the path means the file checked is the file read, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        error = limit + " (" + std::to_string(info.st_size) + " bytes)";
    }
    std::string text;
    char buffer[16384];
    // The caller must pass `error` in empty, since leftover text would skip the loop.
    while (error.empty()) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            break;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        // At most one buffer beyond the limit is held before the loop stops.
        if (text.size() > maxBytes) error = limit;  // grew while being read
    }
    ::close(fd);
    if (!error.empty()) return Status::CannotRead;
    out = std::move(text);
    return Status::Read;
}

}  // namespace Platform
