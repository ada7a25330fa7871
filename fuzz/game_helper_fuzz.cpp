// Lists as JSON (`{"Items": [...]}`, core/utils/game_helper.h), read as lists of integers, numbers, strings
// and records. A refused text logs one error line and gives an empty list; an accepted one gives exactly the
// elements the text holds (checked against an independent read of it, so that nothing is rounded, cut to
// fit or converted from another type), and writing the list and reading it again gives it back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "core/utils/game_helper.h"
#include "fuzz/fuzz_support.h"

namespace {

using Nimbra::Core::Runtime::Utils::GameHelper;
using Json = nlohmann::json;

constexpr const char* harness = "game_helper";

struct Score {
    std::string name;
    int points = 0;
    bool operator==(const Score&) const = default;
    void VisitFields(Platform::FieldVisitor& v) {
        v.Field("name", name);
        v.Field("points", points);
    }
};

bool SameInt(const Json& element, int value) {
    if (element.is_number_unsigned())
        return element.get<std::uint64_t>() == static_cast<std::uint64_t>(value) && value >= 0;
    if (element.is_number_integer()) return element.get<std::int64_t>() == value;
    if (element.is_number_float()) return element.get<double>() == static_cast<double>(value);
    return false;
}

bool Same(const Json& element, int value) {
    return SameInt(element, value);
}
// The nearest float, as a conversion gives it; a number beyond the float range has none.
bool Same(const Json& element, float value) {
    if (!std::isfinite(value)) return false;
    if (element.is_number_unsigned()) return static_cast<float>(element.get<std::uint64_t>()) == value;
    if (element.is_number_integer()) return static_cast<float>(element.get<std::int64_t>()) == value;
    if (!element.is_number_float()) return false;
    const double wide = element.get<double>();
    return std::abs(wide) <= std::numeric_limits<float>::max() && static_cast<float>(wide) == value;
}
bool Same(const Json& element, const std::string& value) {
    return element.is_string() && element.get_ref<const std::string&>() == value;
}
bool Same(const Json& element, const Score& value) {
    if (!element.is_object()) return false;
    const auto name = element.find("name");
    const auto points = element.find("points");
    return name != element.end() && points != element.end() && Same(*name, value.name) &&
           SameInt(*points, value.points);
}

template <class T>
void Check(std::string_view text, const char* type) {
    const std::string what = std::string(" (as a list of ") + type + ")";
    Platform::LogCapture capture;
    const std::vector<T> list = GameHelper::FromJson<T>(std::string(text));
    if (!capture.Lines().empty()) {
        // Records come with their own from_json, so their problems are the library's words after "/Items".
        const auto& lines = capture.Lines();
        FUZZ_CHECK(harness, lines.size() == 1 && lines[0].level == Platform::LogLevel::Error,
                   "a refused text must log exactly one error line" + what + ":" + Fuzz::Dump(capture));
        if (!std::is_same_v<T, Score> ||
            !lines[0].text.starts_with("GameHelper.FromJson: /Items: cannot read the list: "))
            Fuzz::ExpectOneError(harness, capture, "GameHelper.FromJson: ");
        FUZZ_CHECK(harness, list.empty(), "a refused text gave elements" + what);
        return;
    }
    if (text.empty()) {
        FUZZ_CHECK(harness, list.empty(), "the empty text gave elements" + what);
        return;
    }
    Fuzz::ExpectPlainJson(harness, text);
    const Json envelope = Json::parse(text, nullptr, false);
    FUZZ_CHECK(harness, envelope.is_object(), "an accepted text is not a JSON object" + what);
    const auto items = envelope.find("Items");
    if (items == envelope.end() || items->is_null()) {
        FUZZ_CHECK(harness, list.empty(), "a text without Items gave elements" + what);
        return;
    }
    FUZZ_CHECK(harness, items->is_array() && items->size() == list.size(),
               "an accepted list has other elements" + what);
    for (std::size_t i = 0; i < list.size(); ++i)
        FUZZ_CHECK(harness, Same((*items)[i], list[i]),
                   "element " + std::to_string(i) + " was read as another value" + what + ":\n  " +
                       (*items)[i].dump());

    const std::string written = GameHelper::ToJson(list);
    FUZZ_CHECK(harness, GameHelper::FromJson<T>(written) == list,
               "a written list reads back different" + what);
    FUZZ_CHECK(harness, GameHelper::FromJson<T>(GameHelper::ToJson(list, true)) == list,
               "a pretty-printed list reads back different" + what);
    FUZZ_CHECK(harness, capture.Lines().empty(),
               "writing and reading a list logged" + what + ":" + Fuzz::Dump(capture));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    Check<int>(text, "integers");
    Check<float>(text, "numbers");
    Check<std::string>(text, "strings");
    Check<Score>(text, "records");
    return 0;
}
