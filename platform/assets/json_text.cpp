#include "platform/assets/json_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace Platform::JsonText {

using Json = nlohmann::json;

namespace {

// The parser quotes the token it stopped in ("last read: '...'", "number overflow parsing '...'"), which
// may be a whole megabyte of digits: one error line keeps its first characters only.
void ShortenToken(std::string& message) {
    constexpr std::size_t longest = 40;
    for (const std::string_view mark : {"last read: '", "parsing '"}) {
        const std::size_t at = message.find(mark);
        if (at == std::string::npos) continue;
        const std::size_t begin = at + mark.size();
        std::size_t end = message.rfind("'; expected ");
        if (end == std::string::npos || end < begin) end = message.size() - 1;
        if (end > begin + longest)
            message.replace(begin, end - begin, message.substr(begin, longest) + "...");
        return;
    }
}

// Builds the document from the parser's events, as the library's own builder does, but reports instead of
// throwing (numbers beyond the double range come as a different exception than syntax errors) and refuses a
// key given twice in one object, which would otherwise silently keep the last value.
class DomBuilder {
public:
    explicit DomBuilder(Json& out) : root(out) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const std::string& /*text*/) { return Put(value); }
    bool string(std::string& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }
    bool start_object(std::size_t /*size*/) { return Open(Json::object()); }
    bool start_array(std::size_t /*size*/) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name) {
        Frame& top = open.back();
        if (top.value->contains(name)) {
            std::string pointer;
            for (std::size_t i = 0; i + 1 < open.size(); ++i) open[i].AppendStep(pointer);
            pointer += '/';
            pointer += Token(name);
            duplicate = pointer + ": expected a key not used before in this object, found " + Quote(name);
            return false;
        }
        top.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& e) {
        byte = position;
        message = e.what();
        if (const std::size_t at = message.find("parse error"); at != std::string::npos) {
            // The parser's own position prefix is dropped: ours is the one to read.
            if (const std::size_t colon = message.find(": ", at); colon != std::string::npos)
                message = message.substr(colon + 2);
        } else if (const std::size_t tag = message.find("] "); tag != std::string::npos) {
            message = message.substr(tag + 2);  // "[json.exception.out_of_range.406] "
        }
        ShortenToken(message);
        return false;
    }

    std::size_t byte = 0;
    std::string message;
    std::string duplicate;  // "<pointer>: expected ..., found ..." for a repeated key

private:
    struct Frame {
        Json* value;
        std::string key;  // of the member being read, in an object
        void AppendStep(std::string& pointer) const {
            pointer += '/';
            pointer += value->is_array() ? std::to_string(value->size() - 1) : Token(key);
        }
    };

    // Where the next value goes: the root, the end of the open array or the open object's current key.
    // Pointers into the tree stay valid: a container only grows while it is the innermost open one.
    template <class V>
    Json* Place(V&& value) {
        if (open.empty()) {
            root = Json(std::forward<V>(value));
            return &root;
        }
        Frame& top = open.back();
        if (top.value->is_array()) {
            top.value->push_back(Json(std::forward<V>(value)));
            return &top.value->back();
        }
        Json& member = (*top.value)[top.key];
        member = Json(std::forward<V>(value));
        return &member;
    }
    template <class V>
    bool Put(V&& value) {
        Place(std::forward<V>(value));
        return true;
    }
    bool Open(Json empty) {
        open.push_back({Place(std::move(empty)), {}});
        return true;
    }
    bool Close() {
        open.pop_back();
        return true;
    }

    Json& root;
    std::vector<Frame> open;
};

// NUL bytes and nesting beyond maxDepth, found before the parser sees the text.
bool PreScan(std::string_view text, std::string& error) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            error = Position(text, i + 1) + ": unexpected NUL byte (text files hold none)";
            return false;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                error = Position(text, i + 1) + ": nesting deeper than " + std::to_string(maxDepth) +
                        " arrays and objects";
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// Writes `value` as the library's compact dump would, unless that takes more than `budget` characters.
// Every level writes at least one character, so the recursion is bounded by the budget too.
bool Render(const Json& value, std::string& out, std::size_t budget) {
    auto fits = [&] { return out.size() <= budget; };
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (out.size() + text.size() + 2 > budget) return false;
        out += Quote(text);
        return fits();
    }
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first) out += ',';
            first = false;
            if (!fits() || !Render(element, out, budget)) return false;
        }
        out += ']';
        return fits();
    }
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            if (out.size() + it.key().size() + 3 > budget) return false;
            out += Quote(it.key());
            out += ':';
            if (!Render(it.value(), out, budget)) return false;
        }
        out += '}';
        return fits();
    }
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return fits();
}

}  // namespace

std::string Position(std::string_view text, std::size_t byte) {
    byte = std::max<std::size_t>(byte, 1);
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(byte - lineStart) + " (byte " +
           std::to_string(byte) + ")";
}

bool CheckText(std::string_view text, std::string& error) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return true;
    error = Position(text, nul + 1) + ": unexpected NUL byte (text files hold none)";
    return false;
}

bool Parse(std::string_view text, Json& out, std::string& error) {
    out = Json();
    if (!PreScan(text, error)) return false;
    DomBuilder builder(out);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {  // the builder throws none; only running out of memory is left
        builder.byte = text.size() + 1;
        builder.message = e.what();
    }
    if (parsed) return true;
    out = Json();
    error = !builder.duplicate.empty() ? builder.duplicate
                                       : Position(text, builder.byte) + ": " + builder.message;
    return false;
}

bool FloatOf(const Json& value, float& out) {
    if (!value.is_number()) return false;
    const auto d = value.get<double>();
    if (!(std::abs(d) <= static_cast<double>(FLT_MAX))) return false;
    out = static_cast<float>(d);
    return true;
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
        std::string text;
        if (Render(value, text, shortText)) return text;
        if (value.is_object()) return "an object";
        const std::size_t n = value.size();
        return "an array of " + std::to_string(n) + (n == 1 ? " element" : " elements");
    }
    return value.dump();
}

}  // namespace Platform::JsonText
