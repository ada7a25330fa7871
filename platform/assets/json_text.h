#pragma once
// Wording shared by every reader of JSON asset files, so all broken files read alike:
// "<file>: <pointer>: expected <what>, found <what>" and, for text that is not JSON,
// "<file>: line L, column C (byte B): <parser message>".

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Platform::JsonText {

// Deepest nesting of arrays and objects a document may have. Readers walk documents recursively, so deeper
// text is refused before it is parsed. Real files nest well under 20.
inline constexpr std::size_t maxDepth = 128;

// Parses a whole document; never throws. On failure returns false and sets `error` to "line L, column C
// (byte B): <message>" (the last byte read; one past the end when the text ended early). Refused besides
// syntax errors: a NUL byte anywhere (the parser would stop there and ignore the rest), nesting deeper than
// `maxDepth`, and numbers beyond the range of a double.
bool Parse(std::string_view text, nlohmann::json& out, std::string& error);

// The NUL check of Parse alone, for readers of text files: false with `error` as above at the first NUL.
bool CheckText(std::string_view text, std::string& error);

// "line L, column C (byte B)" of the 1-based byte `byte` of `text`.
std::string Position(std::string_view text, std::size_t byte);

// A JSON number that fits a float (JSON has no infinities, so a double beyond the float range would
// become one). False for anything else, `out` untouched; `floatRange` words what was expected.
bool FloatOf(const nlohmann::json& value, float& out);
inline constexpr const char* floatRange = "a number within float range";

// "text" (quoted, cut at 40), 3.5, [1,2], an object, an array of 3 elements, ... Short whatever the value:
// nested values are never written out whole.
std::string Describe(const nlohmann::json& value);
std::string Quote(std::string_view text);  // as a JSON string
std::string Token(std::string_view key);   // a key escaped for a JSON pointer

}  // namespace Platform::JsonText
