#pragma once
// Shared by the loader harnesses: rule checks that stop the run (so the fuzzer reports the input), a scratch
// asset folder seeded from the shipped assets, and log checks for the one-error-line rule.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/log/log.h"

namespace Platform {
class Component;
class SceneObject;
}  // namespace Platform

namespace Fuzz {

// Prints "fuzz <harness>: <what>" and aborts: a broken rule is reported like a crash.
[[noreturn]] void Fail(std::string_view harness, std::string_view what);

#define FUZZ_CHECK(harness, condition, what)           \
    do {                                               \
        if (!(condition)) ::Fuzz::Fail(harness, what); \
    } while (false)

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// JSON has no NUL byte anywhere: a file holding one cannot be accepted (the parser stops reading at it).
inline bool HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// True when some object of the JSON text lists a key twice (the readers refuse that; the parser alone would
// keep the last).
bool HasDuplicateKey(std::string_view text);

// What every accepted file shares: no NUL byte, no key twice in one object.
void ExpectPlainJson(std::string_view harness, std::string_view text);

// A scratch folder for one harness process, in memory when the machine has /dev/shm; removed at exit.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view harness);
    ~ScratchFolder();
    // The process's folder, made by the first call (a process runs one harness).
    static ScratchFolder& Of(std::string_view harness);
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // Copies the shipped asset folder (or one folder of it) into `assets/` here; returns that root.
    std::filesystem::path CopyShippedAssets(std::string_view subfolder = {});
    void Write(const std::filesystem::path& relative, std::string_view bytes) const;

private:
    std::filesystem::path path;
};

// The lines a capture holds, one per line, for failure messages.
std::string Dump(const Platform::LogCapture& capture);

// A refused file: exactly one line, an error, reading "<prefix><where>..." where <where> is a JSON pointer
// ("/...: expected ..."), the parser's "line L, column C (byte B): ...", or the loader's own `syntaxForm`.
void ExpectOneError(std::string_view harness, const Platform::LogCapture& capture, std::string_view prefix,
                    std::string_view syntaxForm = {});
// An accepted file: no error line.
void ExpectNoError(std::string_view harness, const Platform::LogCapture& capture);

// Every float, double, vector, rotation and colour field of the component (lists and records included) is
// finite; `where` names the component in the failure.
void ExpectFiniteFields(std::string_view harness, Platform::Component& component, const std::string& where);

// `root` and every object below it, parents first; iterative, since a tree may be as deep as the loader
// allows.
void ForEachObject(Platform::SceneObject* root, const std::function<void(Platform::SceneObject*)>& visit);

}  // namespace Fuzz
