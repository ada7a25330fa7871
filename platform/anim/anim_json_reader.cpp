/*
 * Turns parsed JSON into typed values and remembers the first thing that did not fit. The reading
 * methods return true, or pass their complaint to Fail and return its false, so callers can chain
 * them and leave at the first failure. Parse comes first and fills the document; Object then
 * checks member names, and the others fetch single values. Line joins the stored parts afterwards
 * and makes sense only once something has failed.
 */
#include "platform/anim/anim_json_reader.h"
#include "platform/assets/json_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <nlohmann/json.hpp>

namespace Platform {

using Json = nlohmann::json;

bool AnimJsonReader::Parse(std::string_view text, Json& out) {
    std::string error;
    if (JsonText::Parse(text, out, error)) return true;
    // An earlier problem wins here as it does in Fail. Filling syntaxText is also what makes Line
    // choose its shorter form.
    if (!failed) {
        failed = true;
        syntaxText = std::move(error);
    }
    return false;
}

// An empty pointer stands for the document root and is stored as "/", so that the message still
// names a place.
bool AnimJsonReader::Fail(const std::string& pointer, std::string_view expected, std::string found) {
    if (!failed) {
        failed = true;
        pointerText = pointer.empty() ? "/" : pointer;
        expectedText = expected;
        foundText = std::move(found);
    }
    return false;
}

std::string AnimJsonReader::Line() const {
    if (!syntaxText.empty()) return file + ": " + syntaxText;
    return file + ": " + pointerText + ": expected " + expectedText + ", found " + foundText;
}

bool AnimJsonReader::Object(const Json& value, const std::string& pointer, std::string_view what,
                            std::initializer_list<const char*> allowed) {
    if (!value.is_object())
        return Fail(pointer, "an object (" + std::string(what) + ")", JsonText::Describe(value));
    // The first unlisted name ends the check, so a misspelt optional member such as "speeed" is
    // reported instead of passing for an absent one.
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (const char* name : allowed) known = known || it.key() == name;
        if (known) continue;
        std::string list;
        for (const char* name : allowed) list += (list.empty() ? "" : ", ") + std::string(name);
        return Fail(pointer + "/" + JsonText::Token(it.key()),
                    "a member of " + std::string(what) + " (" + list + ")", JsonText::Quote(it.key()));
    }
    return true;
}

bool AnimJsonReader::Number(const Json& object, const char* key, const std::string& pointer, float& out,
                            bool required, float min, float max) {
    const std::string at = pointer + "/" + key;
    std::string expected;
    // FLT_MAX stands for "no limit" in the wording: 0.001 to FLT_MAX reads "a number of at least
    // 0.001", and 0 to 100 reads "a number from 0 to 100".
    if (min <= -FLT_MAX && max >= FLT_MAX)
        expected = "a number";
    else if (max >= FLT_MAX)
        expected = "a number of at least " + Format(min);
    else
        expected = "a number from " + Format(min) + " to " + Format(max);
    const auto it = object.find(key);
    if (it == object.end()) return required ? Fail(at, expected, "nothing") : true;
    if (!it->is_number()) return Fail(at, expected, JsonText::Describe(*it));
    // Compared as floats: 0.7 in a file is the float 0.7 the bounds were read as too.
    float f = 0.0f;
    // 1e39 is a valid double but not a float. Without bounds the message names the float range,
    // since "expected a number, found 1e+39" would explain nothing.
    if (!JsonText::FloatOf(*it, f))
        return Fail(at, max >= FLT_MAX && min <= -FLT_MAX ? JsonText::floatRange : expected,
                    JsonText::Describe(*it));
    // out is assigned only after this check, so a refused value leaves it as it was.
    if (!(f >= min && f <= max)) return Fail(at, expected, JsonText::Describe(*it));
    out = f;
    return true;
}

bool AnimJsonReader::Integer(const Json& object, const char* key, const std::string& pointer,
                             std::int32_t& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    // The type is tested first because get throws on a string or an object. 1.0 is a JSON float
    // and is refused, and so is 2147483648, one past the largest value.
    if (!it->is_number_integer() || it->get<std::int64_t>() < INT32_MIN ||
        it->get<std::int64_t>() > INT32_MAX)
        return Fail(pointer + "/" + key, "a 32-bit integer", JsonText::Describe(*it));
    out = static_cast<std::int32_t>(it->get<std::int64_t>());
    return true;
}

bool AnimJsonReader::Boolean(const Json& object, const char* key, const std::string& pointer, bool& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    // A member given as null is not a missing one: it fails here.
    if (!it->is_boolean()) return Fail(pointer + "/" + key, "true or false", JsonText::Describe(*it));
    out = it->get<bool>();
    return true;
}

bool AnimJsonReader::String(const Json& object, const char* key, const std::string& pointer, std::string& out,
                            bool required, bool allowEmpty) {
    const std::string at = pointer + "/" + key;
    const char* expected = allowEmpty ? "a string" : "a non-empty string";
    const auto it = object.find(key);
    if (it == object.end()) return required ? Fail(at, expected, "nothing") : true;
    // get_ref throws on a value that is not a string, so is_string has to be tested first.
    if (!it->is_string() || (!allowEmpty && it->get_ref<const std::string&>().empty()))
        return Fail(at, expected, JsonText::Describe(*it));
    out = it->get<std::string>();
    return true;
}

// Components are written as they are read: a bad third number leaves the first two in out, so
// callers must discard it on false.
bool AnimJsonReader::Vector(const Json& value, const std::string& pointer, Vector3& out) {
    if (!value.is_array() || value.size() != 3)
        return Fail(pointer, "an array of 3 numbers", JsonText::Describe(value));
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string at = pointer + "/" + std::to_string(i);
        if (!value[i].is_number()) return Fail(at, "a number", JsonText::Describe(value[i]));
        if (!JsonText::FloatOf(value[i], out[static_cast<glm::length_t>(i)]))
            return Fail(at, JsonText::floatRange, JsonText::Describe(value[i]));
    }
    return true;
}

std::string AnimJsonReader::Format(float value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the text ends at result.ptr. The shortest form of a
    // float fits well within 32 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace Platform
