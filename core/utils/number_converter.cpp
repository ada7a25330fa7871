/*
 * Turns big integers into display text along two paths. ToStringN0 measures the decimal text: one
 * that fits goes to FormatBigNumberWithComma, which has a fixed comma, and a longer one goes to
 * FormatBigNumberToWord, which scales it, prints it with the current separators and adds a unit.
 * The separators live in a single static object that SetSeparators overwrites. Number and unit
 * have separate builders, so making the unit cannot disturb the number already written.
 */
#include "core/utils/number_converter.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <stdexcept>

#include "core/utils/math_utils.h"

namespace Nimbra::Core::Runtime::Utils {

namespace {

struct Separators {
    std::string decimal = ".";
    std::string group = ",";
};

Separators ReadDeviceSeparators() {
    Separators separators;
    try {
        const std::locale device("");
        const auto& punct = std::use_facet<std::numpunct<char>>(device);
        separators.decimal = std::string(1, punct.decimal_point());
        // The C locale names "," as its separator but groups nothing; keep "," unless the locale groups.
        if (!punct.grouping().empty()) separators.group = std::string(1, punct.thousands_sep());
    } catch (const std::runtime_error&) {
        // The environment names a locale this system does not have: the C locale's separators stay.
    }
    return separators;
}

// The first call reads the device, even when it comes from SetSeparators, which then replaces what
// was read.
Separators& CurrentSeparators() {
    static Separators separators = ReadDeviceSeparators();
    return separators;
}

// The pattern "#,###,##0.##": grouped integer part, at most two decimals, no trailing zeros.
void AppendDecimal(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += value < 0.0f ? "-\u221E" : "\u221E";
        return;
    }
    // The largest float has 39 integer digits; with the point and two decimals that is 42
    // characters.
    char text[64];
    // The sign is left out here so that the grouping below counts digits only.
    const double magnitude = value < 0.0f ? -static_cast<double>(value) : static_cast<double>(value);
    const int written = std::snprintf(text, sizeof text, "%.2f", magnitude);
    if (written <= 0 || written >= static_cast<int>(sizeof text)) return;
    const std::string fixed(text, static_cast<std::size_t>(written));
    const std::size_t point = fixed.find('.');
    const std::string integer = fixed.substr(0, point);
    std::string fraction = fixed.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // A value that rounds to zero gets no minus: -0.001 gives "0".
    if (value < 0.0f && (integer != "0" || !fraction.empty())) out += '-';
    const std::string& group = NumberConverter::GroupSeparator();
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A separator goes where the digits still to come are a multiple of three, but not in
        // front: "1234" gets one before the 2.
        if (i > 0 && (integer.size() - i) % 3 == 0) out += group;
        out += integer[i];
    }
    if (!fraction.empty()) {
        out += NumberConverter::DecimalSeparator();
        out += fraction;
    }
}

}  // namespace

int NumberConverter::GetMaxLength(NumberLengthType lengthType) {
    switch (lengthType) {
        case NumberLengthType::Short:
            return 3;
        case NumberLengthType::Medium:
            return 6;
        case NumberLengthType::Long:
            return 9;
        case NumberLengthType::VeryLong:
            return 12;
    }
    return 3;
}

std::string NumberConverter::ToStringN0(const mpz_class& bigInt, NumberLengthType lengthType) {
    const std::string digits = bigInt.get_str();
    const int maxLength = GetMaxLength(lengthType);
    const int length = static_cast<int>(digits.size());
    if (length > maxLength) return FormatBigNumberToWord(length, maxLength, bigInt);
    return FormatBigNumberWithComma(digits);
}

std::string NumberConverter::FormatBigNumberWithComma(const std::string& _numberStr) {
    std::string text = _numberStr;
    if (text.size() <= 3) return text;
    // Size of the leading group: 7 characters give 1, 6 give 3.
    std::size_t p = text.size() % 3 == 0 ? 3 : text.size() % 3;
    do {
        text.insert(p, 1, ',');
        // The last comma is the one just inserted, so the next belongs four places on. For
        // "1234567" p is 1, then 5, then 9, which is the text's size and ends the loop.
        p = text.rfind(',') + 4;
    } while (p < text.size());
    return text;
}

std::string NumberConverter::FormatBigNumberToWord(int _length, int maxLength, const mpz_class& _number) {
    (void)maxLength;
    numberBuilder.clear();
    // k picks the unit. Six digits give 2 and are taken back to 1, so 123456 reads 123.45 K and
    // not 0.12 M. ToStringN0 comes here with at least four characters, which keeps k at 1 or more.
    int k = _length / 3;
    if (_length % 3 == 0 && _length > 5) --k;
    // Two decimals kept by cutting, not rounding: 1299999 is "1.29 M".
    const mpz_class q = _number / MathUtils::PowBigInt(10, 3 * k - 2);
    // q counts hundredths of the unit: 1234567 has k 2 and q 123, which the division by 100 makes
    // 1.23.
    const double quotient = q.get_d();
    // Casting a double beyond the float range is undefined, so such a value becomes a signed
    // infinity first.
    const float value = std::fabs(quotient) > static_cast<double>(std::numeric_limits<float>::max())
                            ? (quotient < 0.0 ? -1.0f : 1.0f) * std::numeric_limits<float>::infinity()
                            : static_cast<float>(quotient) / 100.0f;
    AppendDecimal(numberBuilder, value);
    numberBuilder += ' ';
    numberBuilder += GetUnit(k);
    return numberBuilder;
}

std::string NumberConverter::GetUnit(int a) {
    switch (a) {
        case 1:
            return "K";
        case 2:
            return "M";
        case 3:
            return "B";
        case 4:
            return "T";
        default:
            return ConvertToString(a - 5);
    }
}

// One letter repeated, twice at first and once more for each full pass of the alphabet: 30 has
// remainder 4, "E", and 30 / 26 + 2 = 3 letters, "EEE".
std::string NumberConverter::ConvertToString(int _number) {
    unitBuilder.clear();
    const char letter = static_cast<char>(offset + _number % baseCount);
    const int count = _number / baseCount + 2;
    // From -52 down the count is zero or less; the text then stays empty instead of the count
    // becoming a huge size.
    if (count > 0) unitBuilder.append(static_cast<std::size_t>(count), letter);
    return unitBuilder;
}

const std::string& NumberConverter::DecimalSeparator() {
    return CurrentSeparators().decimal;
}

const std::string& NumberConverter::GroupSeparator() {
    return CurrentSeparators().group;
}

// The strings are replaced inside the static object, so references obtained earlier show the new
// text.
void NumberConverter::SetSeparators(std::string decimalSeparator, std::string groupSeparator) {
    CurrentSeparators() = Separators{std::move(decimalSeparator), std::move(groupSeparator)};
}

}  // namespace Nimbra::Core::Runtime::Utils
