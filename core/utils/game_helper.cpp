/*
 * Pairs two string lists at random, maps a number linearly from one range to another, and cuts a
 * suffix off a string.
 */
#include "core/utils/game_helper.h"

namespace Nimbra::Core::Runtime::Utils {

std::vector<std::string> GameHelper::MixTwoListString(std::vector<std::string>& prefix,
                                                      std::vector<std::string>& suffixes) {
    const std::size_t n = prefix.size();
    if (suffixes.size() < n) {
        Platform::Log::Error("GameHelper.MixTwoListString: " + std::to_string(suffixes.size()) +
                             " suffixes for " + std::to_string(n) + " prefixes");
        return {};
    }
    // Reorders the caller's own lists. Spare suffixes take part in the mixing, so which ones go
    // unused is random.
    MixStringList(prefix);
    MixStringList(suffixes);
    std::vector<std::string> mixed;
    mixed.reserve(n);
    for (std::size_t i = 0; i < n; ++i) mixed.push_back(prefix[i] + " " + suffixes[i]);
    return mixed;
}

// _from1 and _to1 must differ. Remap(15, 0, 10, 0, 100) gives 150.
float GameHelper::Remap(float _value, float _from1, float _to1, float _from2, float _to2) {
    return (_value - _from1) * (_to2 - _from2) / (_to1 - _from1) + _from2;
}

std::string GameHelper::TrimEnd(const std::string& source, const std::string& value) {
    if (value.empty() || !source.ends_with(value)) return source;
    // Removes one copy only: "a.b.b" without ".b" is "a.b".
    return source.substr(0, source.rfind(value));
}

}  // namespace Nimbra::Core::Runtime::Utils
