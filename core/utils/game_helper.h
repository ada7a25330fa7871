#pragma once
// Mixing, remapping, suffix trimming and lists as JSON. Lists travel inside an envelope object whose one
// member `Items` is the array: `{"Items":[1,2]}`. Elements are written as nlohmann-json writes their type
// (records give their own to_json / from_json). Main thread only (the shared random generator).

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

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
        envelope["Items"] = array;
        return envelope.dump(prettyPrint ? 4 : -1);
    }

    // The empty text gives an empty list; unreadable text gives one error line and an empty list.
    template <class T>
    static std::vector<T> FromJson(const std::string& json) {
        if (json.empty()) return {};
        try {
            const nlohmann::json envelope = nlohmann::json::parse(json);
            if (!envelope.is_object()) {
                Platform::Log::Error("GameHelper.FromJson: the text is not a JSON object with an Items list");
                return {};
            }
            const auto items = envelope.find("Items");
            if (items == envelope.end() || items->is_null()) return {};
            return items->get<std::vector<T>>();
        } catch (const nlohmann::json::exception& e) {
            Platform::Log::Error(std::string("GameHelper.FromJson: cannot read the list: ") + e.what());
            return {};
        }
    }
};

}  // namespace Nimbra::Core::Runtime::Utils
