#include "platform/assets/json_text.h"

#include <algorithm>

namespace Platform::JsonText {

using Json = nlohmann::json;

bool Parse(std::string_view text, Json& out, std::string& error) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::parse_error& e) {
        const std::size_t byte = std::max<std::size_t>(e.byte, 1);
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        // The parser's own position prefix is dropped: ours is the one to read.
        std::string message = e.what();
        if (const std::size_t at = message.find("parse error"); at != std::string::npos)
            if (const std::size_t colon = message.find(": ", at); colon != std::string::npos)
                message = message.substr(colon + 2);
        error = "line " + std::to_string(line) + ", column " + std::to_string(byte - lineStart) + " (byte " +
                std::to_string(byte) + "): " + message;
        return false;
    }
}

std::string Quote(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Token(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Describe(const Json& value) {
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

}  // namespace Platform::JsonText
