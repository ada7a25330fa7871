#pragma once
// Reading controller and clip files: typed member lookups that record the first value that does not fit as
// "<file>: <pointer>: expected <what>, found <what>", the one error line a broken file gets (a syntax error
// reads "<file>: line L, column C (byte B): <parser message>", as for templates).

#include <cfloat>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/math.h"

namespace Platform {

class AnimJsonReader {
public:
    explicit AnimJsonReader(std::string fileLabel) : file(std::move(fileLabel)) {}

    // Parses a whole document; false (problem recorded) on a syntax error.
    bool Parse(std::string_view text, nlohmann::json& out);

    // Records a problem; only the first is kept. Always returns false.
    bool Fail(const std::string& pointer, std::string_view expected, std::string found);
    bool Failed() const { return failed; }
    // "<file>: <pointer>: expected <expected>, found <found>"
    std::string Line() const;
    const std::string& File() const { return file; }

    // Checks that `value` is an object whose members all appear in `allowed` (listed in the message).
    bool Object(const nlohmann::json& value, const std::string& pointer, std::string_view what,
                std::initializer_list<const char*> allowed);

    // Member readers. A missing optional member leaves `out` untouched and succeeds.
    bool Number(const nlohmann::json& object, const char* key, const std::string& pointer, float& out,
                bool required, float min, float max);
    bool Integer(const nlohmann::json& object, const char* key, const std::string& pointer,
                 std::int32_t& out);
    bool Boolean(const nlohmann::json& object, const char* key, const std::string& pointer, bool& out);
    bool String(const nlohmann::json& object, const char* key, const std::string& pointer, std::string& out,
                bool required, bool allowEmpty);
    bool Vector(const nlohmann::json& value, const std::string& pointer, Vector3& out);

    // Message helpers.
    static std::string Format(float value);  // shortest round-trip text of a number

private:
    std::string file;
    std::string pointerText;
    std::string expectedText;
    std::string foundText;
    std::string syntaxText;  // set instead of the three above for a document that is not JSON
    bool failed = false;
};

}  // namespace Platform
