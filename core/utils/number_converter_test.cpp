/*
 * Compares number texts with fixed expected strings: the full and shortened forms, the unit
 * letters and the separators, plus the power helper that the scaling relies on. The fixture sets
 * the separators before and after each of its tests, so the machine's locale cannot change a
 * result and a test with its own separators leaves nothing behind. The table loops print the input
 * of a failing row.
 */
#include "core/utils/number_converter.h"

#include <gtest/gtest.h>

#include "core/utils/math_utils.h"

namespace Nimbra::Core::Runtime::Utils {
namespace {

// Every case runs with the C locale's separators unless it sets its own.
class NumberConverterTest : public ::testing::Test {
protected:
    void SetUp() override { NumberConverter::SetSeparators(".", ","); }
    void TearDown() override { NumberConverter::SetSeparators(".", ","); }
};

// Malformed digits make the mpz_class constructor throw, so a typo in a table fails the test.
mpz_class Big(const char* digits) {
    return mpz_class(digits);
}

struct N0Case {
    const char* number;
    NumberLengthType type;
    const char* text;
};

TEST_F(NumberConverterTest, ToStringN0ShowsInFullOrShortensWithAUnit) {
    using enum NumberLengthType;
    // 999999999999999999 has 18 digits, so k is 6 - 1 = 5, "AA", and the quotient 99999 reads
    // 999.99. The power checked after the loop has 94 digits: k is 31, and 31 - 5 = 26 is the
    // first unit with three letters.
    const N0Case cases[] = {
        {"0", Short, "0"},
        {"999", Short, "999"},
        {"1234", Short, "1.23 K"},
        {"1234", Medium, "1,234"},
        {"1000", Short, "1 K"},
        {"1200", Short, "1.2 K"},
        {"12345", Short, "12.34 K"},
        {"123456", Short, "123.45 K"},
        {"1234567", Medium, "1.23 M"},
        {"1000000", Medium, "1 M"},
        {"1299999", Medium, "1.29 M"},  // truncated, not rounded
        {"999999", Medium, "999,999"},
        {"123456789", Long, "123,456,789"},
        {"1234567890", Long, "1.23 B"},
        {"123456789012", VeryLong, "123,456,789,012"},
        {"1000000000000", Short, "1 T"},
        {"1000000000000000", Short, "1 AA"},
        {"1000000000000000000", Short, "1 BB"},
        {"999999999999999999", Short, "999.99 AA"},
        {"-1234", Short, "-1.23 K"},  // the sign counts as a digit
        {"-123", Short, "-0.12 K"},
    };
    for (const N0Case& c : cases)
        EXPECT_EQ(NumberConverter::ToStringN0(Big(c.number), c.type), c.text) << c.number;
    // 10^(3 * 30) reaches the tripled letters: units after "T" run AA..ZZ, then AAA.
    EXPECT_EQ(NumberConverter::ToStringN0(MathUtils::PowBigInt(10, 3 * 31), NumberLengthType::Short),
              "1 AAA");
}

TEST_F(NumberConverterTest, UnknownLengthTypeShowsThreeDigits) {
    // The enum has a fixed underlying type, so casting 9 or 0 to it is well defined although no
    // enumerator has that value.
    EXPECT_EQ(NumberConverter::GetMaxLength(static_cast<NumberLengthType>(9)), 3);
    EXPECT_EQ(NumberConverter::GetMaxLength(NumberLengthType::VeryLong), 12);
    EXPECT_EQ(NumberConverter::ToStringN0(Big("1234"), static_cast<NumberLengthType>(0)), "1.23 K");
}

TEST_F(NumberConverterTest, DeviceDecimalSeparatorIsUsedButTheFullFormKeepsCommas) {
    // With the two swapped, a comma in the full form can only be the fixed one, as the group
    // separator is now a dot.
    NumberConverter::SetSeparators(",", ".");
    EXPECT_EQ(NumberConverter::ToStringN0(Big("1234"), NumberLengthType::Short), "1,23 K");
    EXPECT_EQ(NumberConverter::ToStringN0(Big("1234"), NumberLengthType::Medium), "1,234");
}

// Length 4 sets k to 1, so 1234567 is divided by 10 and shown as 1234.56 units. ToStringN0 passes
// the real length, which leaves at most three leading digits.
TEST_F(NumberConverterTest, ShortenedValueGroupsItsIntegerPart) {
    // Called directly with a length that leaves more than three leading digits.
    EXPECT_EQ(NumberConverter::FormatBigNumberToWord(4, 0, Big("1234567")), "1,234.56 K");
}

TEST_F(NumberConverterTest, CommaEveryThreeFromTheRight) {
    // Texts of up to three characters come back unchanged; six characters show that an exact
    // multiple of three starts without a comma.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"12", "12"},
        {"123", "123"},
        {"1234", "1,234"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"12345678901", "12,345,678,901"},
        {"-123456", "-,123,456"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NumberConverter::FormatBigNumberWithComma(in), out) << in;
}

TEST_F(NumberConverterTest, UnitLetters) {
    EXPECT_EQ(NumberConverter::GetUnit(1), "K");
    EXPECT_EQ(NumberConverter::GetUnit(2), "M");
    EXPECT_EQ(NumberConverter::GetUnit(3), "B");
    EXPECT_EQ(NumberConverter::GetUnit(4), "T");
    EXPECT_EQ(NumberConverter::GetUnit(5), "AA");
    EXPECT_EQ(NumberConverter::ConvertToString(0), "AA");
    EXPECT_EQ(NumberConverter::ConvertToString(1), "BB");
    EXPECT_EQ(NumberConverter::ConvertToString(25), "ZZ");
    EXPECT_EQ(NumberConverter::ConvertToString(26), "AAA");
    // 53 is two full passes of 26 and 1 over: letter "B", 2 + 2 times.
    EXPECT_EQ(NumberConverter::ConvertToString(53), "BBBB");
}

TEST(MathUtilsTest, PowBigIntBeyondSixtyFourBits) {
    EXPECT_EQ(MathUtils::PowBigInt(10, 0), 1);
    // A negative exponent never enters the loop, so the result is 1 and not a fraction.
    EXPECT_EQ(MathUtils::PowBigInt(10, -3), 1);
    EXPECT_EQ(MathUtils::PowBigInt(2, 10), 1024);
    // This power needs 100 bits, more than a 64-bit literal holds, so its text is compared.
    EXPECT_EQ(MathUtils::PowBigInt(10, 30).get_str(), "1" + std::string(30, '0'));
    EXPECT_EQ(MathUtils::PowBigInt(-3, 3), -27);
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Utils
