/*
 * Checks the generator and the shared Random stream from three sides: exact pinned values, exact
 * bounds, and statistics over many draws. Each test seeds or sets its own state first, so results
 * are repeatable and do not depend on test order. Within a test, draws from one generator continue
 * a single stream, so inserting or reordering calls changes what later lines see. StateForRawDraw
 * works backwards from a wanted raw output to a state, which lets the edge tests force the rare
 * draws that random sampling would hardly ever hit.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/random/random.h"
#include "platform/random/random_generator.h"

namespace Platform {
namespace {

// Pinned streams: replays recorded on one machine must play back on every other, so these values are the
// published xoshiro128** and splitmix64 algorithms, computed by an independent implementation.
TEST(RandomGenerator, RawStreamMatchesTheReferenceAlgorithm) {
    RandomGenerator generator;
    generator.SetState({1, 2, 3, 4});
    // The first value by hand: word 1 is 2, times 5 is 10, rotated left by 7 is 1280, times 9 is
    // 11520. The step then leaves word 1 at 2 ^ (3 ^ 1) = 0, which is why the second output is 0.
    const std::vector<std::uint32_t> expected = {11520, 0, 5927040, 70819200, 2031721883, 1637235492};
    for (std::uint32_t value : expected) EXPECT_EQ(generator.NextUInt(), value);

    // Pins the word order as well: the low half of each 64-bit seeding output comes before its
    // high half.
    EXPECT_EQ(RandomGenerator(0).GetState(),
              (RandomGenerator::State{0x7b1dcdaf, 0xe220a839, 0xa1b965f4, 0x6e789e6a}));
    RandomGenerator seeded(12345);
    EXPECT_EQ(seeded.GetState(), (RandomGenerator::State{0xa9d111a0, 0x22118258, 0xf713f8ed, 0x346edce5}));
    for (std::uint32_t value : {2314518269u, 2498321016u, 2055377852u, 4042509560u})
        EXPECT_EQ(seeded.NextUInt(), value);
}

TEST(RandomGenerator, DrawsArePinnedForASeed) {
    RandomGenerator generator(12345);
    // These loops share one stream, so each set of values holds only after the draws above it.
    for (int value : {3, 3, 2, 5}) EXPECT_EQ(generator.Range(0, 6), value);
    for (int value : {-41, -77, -33}) EXPECT_EQ(generator.Range(-100, 100), value);
    // Reversed bounds count down from the first one: an offset of 8 gives 5 - 8 = -3.
    for (int value : {-3, -1, 0}) EXPECT_EQ(generator.Range(5, -5), value);
    // Hexadecimal literals name the floats exactly, so plain equality checks every bit.
    for (float value : {0x1.4cd75p-1f, 0x1.62d302p-2f, 0x1.6b672p-1f}) EXPECT_EQ(generator.Value(), value);
    for (float value : {0x1.5afdd8p+1f, 0x1.ce336p+0f, 0x1.3243dep-1f})
        EXPECT_EQ(generator.Range(-2.5f, 7.5f), value);
}

// A mixed run of draws, so any call that consumed state differently would shift the rest.
std::vector<double> MixedDraws(RandomGenerator& generator, int count) {
    // A double holds any int or float exactly, so comparing two such vectors compares the draws
    // without rounding.
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(generator.Range(-7, 1000));
        out.push_back(generator.Value());
        out.push_back(generator.Range(-1.0f, 1.0f));
    }
    return out;
}

TEST(RandomGenerator, SameSeedSameSequenceAndReseedingRestarts) {
    RandomGenerator a(77);
    RandomGenerator b(77);
    const std::vector<double> first = MixedDraws(a, 500);
    EXPECT_EQ(first, MixedDraws(b, 500));

    RandomGenerator copy = a;  // a value: the copy continues the same stream independently
    EXPECT_EQ(MixedDraws(a, 50), MixedDraws(copy, 50));

    a.InitState(77);
    EXPECT_EQ(MixedDraws(a, 500), first);

    RandomGenerator other(78);
    EXPECT_NE(MixedDraws(other, 500), first);

    // Starts from a different seed, so the match below can come only from the copied state.
    RandomGenerator restored;
    b.InitState(77);
    // Moves b into the middle of its stream, to show that a saved state resumes there and not at
    // the seed.
    MixedDraws(b, 10);
    restored.SetState(b.GetState());
    EXPECT_EQ(MixedDraws(restored, 100), MixedDraws(b, 100));
}

TEST(RandomGenerator, AllZeroStateIsReplacedBecauseItWouldRepeatZeroForever) {
    RandomGenerator generator;
    generator.SetState({0, 0, 0, 0});
    EXPECT_EQ(generator.GetState(), RandomGenerator(0).GetState());
}

TEST(Random, SharedGeneratorFollowsInitState) {
    // The shared stream outlives any single test, so it is reseeded here before being compared.
    Random::InitState(2024);
    RandomGenerator reference(2024);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random::Range(0, 50), reference.Range(0, 50));
        EXPECT_EQ(Random::Value(), reference.Value());
        EXPECT_EQ(Random::Range(3.0f, -3.0f), reference.Range(3.0f, -3.0f));
    }
    // Equal states at the end show that both sides also consumed the same number of raw draws.
    EXPECT_EQ(Random::Shared().GetState(), reference.GetState());
}

// State words whose next raw draw is all ones or all zeros, found by inverting the output mix.
RandomGenerator::State StateForRawDraw(std::uint32_t raw) {
    // Inverse modulo 2^32, which exists only for odd numbers. An odd number squared is 1 modulo 8,
    // so the starting guess has 3 correct bits; the rounds give 6, 12, 24 and 48, enough for 32
    // bits after the fourth.
    const auto inverse = [](std::uint32_t odd) {
        std::uint32_t x = odd;  // Newton's iteration doubles the correct low bits each round
        for (int i = 0; i < 5; ++i) x *= 2u - odd * x;
        return x;
    };
    // NextUInt multiplies word 1 by 5, rotates left by 7 and multiplies by 9; here the steps are
    // undone in reverse order.
    const std::uint32_t mixed = raw * inverse(9u);
    const std::uint32_t unrotated = (mixed >> 7) | (mixed << 25);
    // Only word 1 decides the next output. The leading 1 matters when raw is 0: word 1 is then 0
    // too, and an all-zero state would be replaced by SetState.
    return {1, unrotated * inverse(5u), 0, 0};
}

// One Range call and its results; unlike max, both expected ends are inclusive.
struct IntRangeCase {
    int min;
    int max;
    int lowest;  // expected smallest and largest results
    int highest;
};

TEST(RandomGenerator, IntegerRangesStayInBoundsAndReachEveryValue) {
    // Reversed rows show the mirroring: Range(3, -3) is 3 minus an offset of 0 to 5, giving -2 to
    // 3. The rows at INT_MIN and INT_MAX check that arithmetic next to the limits does not wrap.
    const std::vector<IntRangeCase> cases = {
        {0, 1, 0, 0},
        {5, 5, 5, 5},
        {-4, -4, -4, -4},
        {0, 10, 0, 9},
        {-3, 3, -3, 2},
        {-10, -5, -10, -6},
        {3, -3, -2, 3},
        {-5, -10, -9, -5},
        {1, 0, 1, 1},
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
        {INT_MIN, INT_MIN + 3, INT_MIN, INT_MIN + 2},
        {INT_MAX, INT_MAX - 3, INT_MAX - 2, INT_MAX},
    };
    RandomGenerator generator(5);
    for (const IntRangeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        // The widest case has 10 values, so 2000 draws make missing one practically impossible.
        for (int i = 0; i < 2000; ++i) {
            const int value = generator.Range(c.min, c.max);
            ASSERT_GE(value, c.lowest);
            ASSERT_LE(value, c.highest);
            seen.insert(value);
        }
        // With every value already known to be in bounds, the count of distinct values proves that
        // none is missing.
        EXPECT_EQ(static_cast<std::int64_t>(seen.size()), std::int64_t{c.highest} - c.lowest + 1);
    }
}

TEST(RandomGenerator, FullIntRangeExcludesTheUpperBound) {
    RandomGenerator generator(9);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 20000; ++i) {
        const int up = generator.Range(INT_MIN, INT_MAX);
        const int down = generator.Range(INT_MAX, INT_MIN);
        ASSERT_NE(up, INT_MAX);
        ASSERT_NE(down, INT_MIN);
        sawNegative |= up < 0;
        sawPositive |= up > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
    // The ends of the widest span: raw 1 maps to the lowest value, all ones to the highest; raw 0 falls in
    // the uneven remainder and is drawn again.
    generator.SetState(StateForRawDraw(1));
    // The span is 2^32 - 1, so Below rejects only a low word of 0. Raw 1 gives the product 2^32 -
    // 1, whose high word is 0: the offset is 0.
    EXPECT_EQ(generator.Range(INT_MIN, INT_MAX), INT_MIN);
    generator.SetState(StateForRawDraw(0xFFFFFFFFu));
    // All ones squared is 2^64 - 2^33 + 1: the high word is 2^32 - 2 and the low word 1, just
    // enough to be accepted. INT_MIN plus that offset is INT_MAX - 1.
    EXPECT_EQ(generator.Range(INT_MIN, INT_MAX), INT_MAX - 1);
    generator.SetState(StateForRawDraw(1));
    EXPECT_EQ(generator.Range(INT_MAX, INT_MIN), INT_MAX);
    generator.SetState(StateForRawDraw(0xFFFFFFFFu));
    EXPECT_EQ(generator.Range(INT_MAX, INT_MIN), INT_MIN + 1);
    generator.SetState(StateForRawDraw(0));
    // The probe is a copy, so the state after exactly one draw is learned without moving the
    // generator.
    const RandomGenerator::State afterOneDraw = [&] {
        RandomGenerator probe = generator;
        probe.NextUInt();
        return probe.GetState();
    }();
    generator.Range(INT_MIN, INT_MAX);
    EXPECT_NE(generator.GetState(), afterOneDraw);  // the rejected zero cost a second draw
    // A bound of 0 returns before drawing; a bound of 1 leaves the high word at 0 whatever is
    // drawn.
    EXPECT_EQ(generator.Below(0), 0u);
    EXPECT_EQ(generator.Below(1), 0u);
}

// A span of 3 * 2^30 shows both classic biases plainly: `x % span` makes the first third twice as likely, and
// a multiply-shift without rejection makes every third value twice as likely.
TEST(RandomGenerator, LargeSpansAreUnbiased) {
    RandomGenerator generator(31337);
    const std::int64_t span = std::int64_t{3} << 30;
    const int draws = 60000;
    int firstThird = 0;
    int multipleOfThree = 0;
    for (int i = 0; i < draws; ++i) {
        // Offsets reach 3 * 2^30 - 1, beyond int, so the subtraction is done in 64 bits.
        const std::int64_t offset =
            std::int64_t{generator.Range(INT_MIN, static_cast<int>(INT_MIN + span))} - std::int64_t{INT_MIN};
        ASSERT_GE(offset, 0);
        ASSERT_LT(offset, span);
        firstThird += offset < (span / 3);
        multipleOfThree += offset % 3 == 0;
    }
    // Either bias would push its share to 1/2. The standard deviation over 60000 draws is about
    // 0.002, so 0.015 leaves ample room for chance yet is far below that gap of 0.167.
    EXPECT_NEAR(static_cast<double>(firstThird) / draws, 1.0 / 3.0, 0.015);
    EXPECT_NEAR(static_cast<double>(multipleOfThree) / draws, 1.0 / 3.0, 0.015);
}

TEST(RandomGenerator, FloatDrawsIncludeBothEnds) {
    RandomGenerator generator;
    generator.SetState(StateForRawDraw(0xFFFFFFFFu));
    // All ones shifted right by 8 is 16777215, the divisor itself, so the quotient is exactly 1.
    EXPECT_EQ(generator.Value(), 1.0f);
    generator.SetState(StateForRawDraw(0));
    EXPECT_EQ(generator.Value(), 0.0f);
    generator.SetState(StateForRawDraw(0xFFFFFFFFu));
    EXPECT_EQ(generator.Range(-2.0f, 5.0f), 5.0f);
    generator.SetState(StateForRawDraw(0));
    EXPECT_EQ(generator.Range(-2.0f, 5.0f), -2.0f);
    generator.SetState(StateForRawDraw(0xFFFFFFFFu));
    EXPECT_EQ(generator.Range(0.1f, 1e30f), 1e30f);  // rounding at the top must not step past the bound
}

struct FloatRangeCase {
    float min;
    float max;
};

TEST(RandomGenerator, FloatRangesStayWithinTheirBounds) {
    // The span from -FLT_MAX to FLT_MAX does not fit a float, so that row fails if the width is
    // ever computed in single precision. Equal bounds must give the bound itself.
    const std::vector<FloatRangeCase> cases = {
        {0.0f, 1.0f}, {-2.5f, 7.5f}, {3.0f, -3.0f}, {2.0f, 2.0f}, {-FLT_MAX, FLT_MAX}, {1e-30f, 1e30f},
    };
    RandomGenerator generator(11);
    for (const FloatRangeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        const float lowest = std::fmin(c.min, c.max);
        const float highest = std::fmax(c.min, c.max);
        // Summed in double, since a few values near FLT_MAX would overflow a float.
        double sum = 0;
        for (int i = 0; i < 5000; ++i) {
            const float value = generator.Range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(value));
            ASSERT_GE(value, lowest);
            ASSERT_LE(value, highest);
            sum += value;
        }
        const double middle = (static_cast<double>(lowest) + highest) / 2;
        // The mean of 5000 even draws strays by about 0.4% of the width, so 2% is generous. The
        // 1e-9 keeps the tolerance above zero when both bounds are equal.
        EXPECT_NEAR(sum / 5000, middle, (static_cast<double>(highest) - lowest) * 0.02 + 1e-9);
    }

    // Each starts at the opposite end so that draws can only pull it outward; about 100 of the
    // 100000 should land within 0.001 of either end.
    float smallest = 1;
    float largest = 0;
    for (int i = 0; i < 100000; ++i) {
        const float value = generator.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        smallest = std::fmin(smallest, value);
        largest = std::fmax(largest, value);
    }
    EXPECT_LT(smallest, 1e-3f);
    EXPECT_GT(largest, 1.0f - 1e-3f);
}

}  // namespace
}  // namespace Platform
