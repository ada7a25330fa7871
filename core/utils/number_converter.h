#pragma once
// Large counts (gold, scores) for display: a number that fits the chosen width is shown in full with comma
// grouping, a longer one is cut to at most two decimals and a unit ("1.23 K", "4 M", "1 AA"). Main thread
// only: the builders are shared.

#include <gmpxx.h>

#include <string>

#include "core/utils/number_length_type.h"

namespace Nimbra::Core::Runtime::Utils {

class NumberConverter {
    // Shared state.
    static inline std::string unitBuilder;
    static inline std::string numberBuilder;

public:
    static constexpr int baseCount = 26;  // letters of the unit alphabet
    static constexpr int offset = 65;     // character code of "A"

    static int GetMaxLength(NumberLengthType lengthType);  // 3, 6, 9, 12; 3 for unknown values
    static std::string ToStringN0(const mpz_class& bigInt, NumberLengthType lengthType);
    // A "," every three characters from the right, whatever the device's culture.
    static std::string FormatBigNumberWithComma(const std::string& _numberStr);
    // `_length` is the number of decimal digits of `_number`; `maxLength` is not used.
    static std::string FormatBigNumberToWord(int _length, int maxLength, const mpz_class& _number);
    static std::string GetUnit(int a);                // 1 "K", 2 "M", 3 "B", 4 "T", then "AA", "BB", ...
    static std::string ConvertToString(int _number);  // 0 "AA", 25 "ZZ", 26 "AAA"

    // Separators of the device's culture for shortened numbers: the C locale's "." and "," unless the device
    // locale (the environment's LC_ALL / LC_NUMERIC / LANG, read on first use) says otherwise.
    static const std::string& DecimalSeparator();
    static const std::string& GroupSeparator();
    static void SetSeparators(std::string decimalSeparator, std::string groupSeparator);  // app locale, tests
};

}  // namespace Nimbra::Core::Runtime::Utils
