#include "platform/anim/anim_json_reader.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace Platform {

using Json = nlohmann::json;

bool AnimJsonReader::Parse(std::string_view text, Json& out) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::parse_error& error) {
        // As the template loader words it: line and column of the last byte read (one past the end when the
        // text ended early), then the parser's message without its own position prefix.
        const std::size_t byte = std::max<std::size_t>(error.byte, 1);
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        std::string message = error.what();
        if (const std::size_t at = message.find("parse error"); at != std::string::npos)
            if (const std::size_t colon = message.find(": ", at); colon != std::string::npos)
                message = message.substr(colon + 2);
        if (!failed) {
            failed = true;
            syntaxText = "line " + std::to_string(line) + ", column " + std::to_string(byte - lineStart) +
                         " (byte " + std::to_string(byte) + "): " + message;
        }
        return false;
    }
}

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
    if (!value.is_object()) return Fail(pointer, "an object (" + std::string(what) + ")", Describe(value));
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (const char* name : allowed) known = known || it.key() == name;
        if (known) continue;
        std::string list;
        for (const char* name : allowed) list += (list.empty() ? "" : ", ") + std::string(name);
        return Fail(pointer + "/" + Token(it.key()), "a member of " + std::string(what) + " (" + list + ")",
                    Quote(it.key()));
    }
    return true;
}

bool AnimJsonReader::Number(const Json& object, const char* key, const std::string& pointer, float& out,
                            bool required, float min, float max) {
    const std::string at = pointer + "/" + key;
    std::string expected;
    if (min <= -FLT_MAX && max >= FLT_MAX)
        expected = "a number";
    else if (max >= FLT_MAX)
        expected = "a number of at least " + Format(min);
    else
        expected = "a number from " + Format(min) + " to " + Format(max);
    const auto it = object.find(key);
    if (it == object.end()) return required ? Fail(at, expected, "nothing") : true;
    if (!it->is_number()) return Fail(at, expected, Describe(*it));
    // Compared as floats: 0.7 in a file is the float 0.7 the bounds were read as too.
    const auto d = it->get<double>();
    const auto f = static_cast<float>(d);
    if (!(std::abs(d) <= static_cast<double>(FLT_MAX) && f >= min && f <= max))
        return Fail(at, expected, Describe(*it));
    out = f;
    return true;
}

bool AnimJsonReader::Integer(const Json& object, const char* key, const std::string& pointer,
                             std::int32_t& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number_integer() || it->get<std::int64_t>() < INT32_MIN ||
        it->get<std::int64_t>() > INT32_MAX)
        return Fail(pointer + "/" + key, "a 32-bit integer", Describe(*it));
    out = static_cast<std::int32_t>(it->get<std::int64_t>());
    return true;
}

bool AnimJsonReader::Boolean(const Json& object, const char* key, const std::string& pointer, bool& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return Fail(pointer + "/" + key, "true or false", Describe(*it));
    out = it->get<bool>();
    return true;
}

bool AnimJsonReader::String(const Json& object, const char* key, const std::string& pointer, std::string& out,
                            bool required, bool allowEmpty) {
    const std::string at = pointer + "/" + key;
    const char* expected = allowEmpty ? "a string" : "a non-empty string";
    const auto it = object.find(key);
    if (it == object.end()) return required ? Fail(at, expected, "nothing") : true;
    if (!it->is_string() || (!allowEmpty && it->get_ref<const std::string&>().empty()))
        return Fail(at, expected, Describe(*it));
    out = it->get<std::string>();
    return true;
}

bool AnimJsonReader::Vector(const Json& value, const std::string& pointer, Vector3& out) {
    if (!value.is_array() || value.size() != 3)
        return Fail(pointer, "an array of 3 numbers", Describe(value));
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>()))
            return Fail(pointer + "/" + std::to_string(i), "a number", Describe(value[i]));
        out[static_cast<glm::length_t>(i)] = value[i].get<float>();
    }
    return true;
}

std::string AnimJsonReader::Describe(const Json& value) {
    constexpr std::size_t shortText = 40;
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        return text.size() <= shortText ? Quote(text) : Quote(text.substr(0, shortText) + "...");
    }
    if (value.is_object() || value.is_array()) {
        const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (text.size() <= shortText) return text;
        if (value.is_object()) return "an object";
        return "an array of " + std::to_string(value.size()) + " elements";
    }
    return value.dump();
}

std::string AnimJsonReader::Quote(std::string_view text) {
    return Json(std::string(text)).dump();
}

std::string AnimJsonReader::Token(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string AnimJsonReader::Format(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace Platform
