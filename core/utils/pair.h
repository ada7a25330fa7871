/*
 * A changeable key and value that are equal to another pair when both parts are, with a short name
 * for integer pairs.
 */
#pragma once

#include <cstdint>
#include <utility>

namespace Nimbra::Core::Runtime::Utils {

// A key and a value.
template <class T1, class T2>
class Pair {
public:
    Pair() = default;
    Pair(T1 _key, T2 _value) : key(std::move(_key)), value(std::move(_value)) {}

    const T1& Key() const { return key; }
    void SetKey(T1 k) { key = std::move(k); }
    const T2& Value() const { return value; }
    void SetValue(T2 v) { value = std::move(v); }

    bool operator==(const Pair&) const = default;

private:
    // The braces make numbers start at 0 in a default-made pair.
    T1 key{};
    T2 value{};
};

using PairIntLong = Pair<std::int32_t, std::int64_t>;

}  // namespace Nimbra::Core::Runtime::Utils
