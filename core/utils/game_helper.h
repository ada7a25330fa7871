#pragma once
// Mixing, remapping, suffix trimming and lists as JSON. Lists travel inside an envelope object whose one
// member `Items` is the array: `{"Items":[1,2]}`. Records that declare their fields (`VisitFields`) are read
// and written field by field, as the loaders do, so a mistyped field is refused like a mistyped element;
// other types are written as nlohmann-json writes them (records with their own to_json / from_json).
// Main thread only (the shared random generator).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/field_dump.h"
#include "platform/assets/field_reader.h"
#include "platform/assets/json_text.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

namespace Nimbra::Core::Runtime::Utils {

class GameHelper {
public:
    // The JSON envelope of a list.
    template <class T>
    struct Wrapper {
        std::vector<T> Items;
    };

    // Mixes in place, each index swapped with one drawn over the whole list (a simpler mix than a shuffle).
    static std::vector<std::string>& MixStringList(std::vector<std::string>& strList) {
        return MixElementList(strList);
    }
    template <class T>
    static std::vector<T>& MixElementList(std::vector<T>& param) {
        const int n = static_cast<int>(param.size());
        for (int i = 0; i < n; ++i) {
            const int j = Platform::Random::Range(0, n);
            std::swap(param[static_cast<std::size_t>(i)], param[static_cast<std::size_t>(j)]);
        }
        return param;
    }

    // Mixes both lists, then pairs prefix[i] + " " + suffixes[i] for every prefix. Fewer suffixes than
    // prefixes is a misuse: one error line, nothing mixed, an empty list.
    static std::vector<std::string> MixTwoListString(std::vector<std::string>& prefix,
                                                     std::vector<std::string>& suffixes);

    // (_value - _from1) * (_to2 - _from2) / (_to1 - _from1) + _from2, not clamped.
    static float Remap(float _value, float _from1, float _to1, float _from2, float _to2);

    // `source` cut at the last occurrence of `value` when it ends with it; otherwise unchanged.
    static std::string TrimEnd(const std::string& source, const std::string& value);

    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        nlohmann::json envelope = nlohmann::json::object();
        if constexpr (Platform::FieldRecord<T>) {
            nlohmann::json items = nlohmann::json::array();
            for (const T& element : array)
                items.push_back(nlohmann::json::parse(
                    Platform::FieldDump::DumpValue(Platform::MakeFieldRef(const_cast<T&>(element))), nullptr,
                    false));
            envelope["Items"] = std::move(items);
        } else {
            envelope["Items"] = array;
        }
        return envelope.dump(prettyPrint ? 4 : -1);
    }

    // The empty text gives an empty list. Text that is not JSON, is not an {"Items": [...]} envelope, or has
    // an element its type does not hold exactly (3e9, 1.5 or true for an int) gives one error line naming the
    // place, "GameHelper.FromJson: /Items/2: expected ..., found ...", and an empty list. Records are read by
    // their own from_json.
    template <class T>
    static std::vector<T> FromJson(const std::string& json) {
        using Platform::JsonText::Describe;
        if (json.empty()) return {};
        nlohmann::json envelope;
        std::string error;
        if (!Platform::JsonText::Parse(json, envelope, error)) return Refuse<T>(error);
        if (!envelope.is_object())
            return Refuse<T>("/: expected an object with an Items list, found " + Describe(envelope));
        const auto items = envelope.find("Items");
        if (items == envelope.end() || items->is_null()) return {};
        if (!items->is_array()) return Refuse<T>("/Items: expected an array, found " + Describe(*items));
        if constexpr (Platform::FieldRecord<T>) {
            std::vector<T> out(items->size());
            Platform::FieldReader reader;
            for (std::size_t i = 0; i < items->size(); ++i)
                if (!reader.Read(Platform::MakeFieldRef(out[i]), (*items)[i],
                                 "/Items/" + std::to_string(i))) {
                    const auto& p = reader.GetProblem();
                    return Refuse<T>(p.pointer + ": expected " + p.expected + ", found " + p.found);
                }
            if (!reader.references.empty())
                return Refuse<T>(reader.references.front().pointer +
                                 ": expected no reference to a scene object, found one");
            return out;
        } else {
            for (std::size_t i = 0; i < items->size(); ++i)
                if (const std::string expected = Misfit<T>((*items)[i]); !expected.empty())
                    return Refuse<T>("/Items/" + std::to_string(i) + ": expected " + expected + ", found " +
                                     Describe((*items)[i]));
            try {
                return items->get<std::vector<T>>();
            } catch (const nlohmann::json::exception& e) {
                return Refuse<T>(std::string("/Items: cannot read the list: ") + e.what());
            }
        }
    }

private:
    template <class T>
    static std::vector<T> Refuse(const std::string& problem) {
        Platform::Log::Error("GameHelper.FromJson: " + problem);
        return {};
    }

    // What a JSON element must be to give a T without loss, or empty when it is. The library's own
    // conversions truncate fractions, wrap large integers and take booleans as numbers; a double beyond an
    // integer's range is not even defined behaviour.
    template <class T>
    static std::string Misfit(const nlohmann::json& v) {
        if constexpr (std::is_same_v<T, bool>) {
            return v.is_boolean() ? "" : "true or false";
        } else if constexpr (std::is_integral_v<T>) {
            using Limits = std::numeric_limits<T>;
            bool fits = false;
            if (v.is_number_unsigned()) {
                fits = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
            } else if (v.is_number_integer()) {
                const auto w = v.get<std::int64_t>();
                fits = w < 0 ? w >= static_cast<std::int64_t>(Limits::min())
                             : static_cast<std::uint64_t>(w) <= static_cast<std::uint64_t>(Limits::max());
            }
            if (fits) return "";
            return "an integer from " + std::to_string(+Limits::min()) + " to " +
                   std::to_string(+Limits::max());
        } else if constexpr (std::is_same_v<T, float>) {
            float ignored = 0.0f;
            return Platform::JsonText::FloatOf(v, ignored) ? "" : Platform::JsonText::floatRange;
        } else if constexpr (std::is_floating_point_v<T>) {
            return v.is_number() ? "" : "a number";
        } else if constexpr (std::is_same_v<T, std::string>) {
            return v.is_string() ? "" : "a string";
        } else {
            return "";
        }
    }
};

}  // namespace Nimbra::Core::Runtime::Utils
