#pragma once
// Wording shared by every reader of JSON asset files, so all broken files read alike:
// "<file>: <pointer>: expected <what>, found <what>" and, for text that is not JSON,
// "<file>: line L, column C (byte B): <parser message>".

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Platform::JsonText {

// Parses a whole document. On a syntax error returns false and sets `error` to "line L, column C (byte B):
// <parser message>" (the last byte read; one past the end when the text ended early).
bool Parse(std::string_view text, nlohmann::json& out, std::string& error);

std::string Describe(const nlohmann::json& value);  // "text" (quoted, cut at 40), 3.5, [1,2], an object, ...
std::string Quote(std::string_view text);           // as a JSON string
std::string Token(std::string_view key);            // a key escaped for a JSON pointer

}  // namespace Platform::JsonText
