/*
 * Pins down the behaviour of the weighted randomizer, the list, string and JSON helpers, the pair
 * type and the shared waits. Tests of random code seed a generator, then replay the same seed in a
 * separate one to predict each draw, so they also fix how many draws the code makes and in what
 * order. Tests of failing input capture the log and compare whole messages, so a change of wording
 * breaks them. The wait test steps an engine by hand with a fixed frame time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/game_helper.h"
#include "core/utils/i_list_extensions.h"
#include "core/utils/pair.h"
#include "core/utils/wait_utils.h"
#include "core/utils/weighted_randomizer.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"

namespace Nimbra::Core::Runtime {
namespace {

using Extensions::IListExtensions;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::RandomGenerator;
using Utils::GameHelper;
using WeightedRandomization::WeightedRandomizer;

// A's running total is 1 and B's is 1 + 3 = 4; a draw from 0 to 3 picks the first entry whose
// total is above it.
TEST(WeightedRandomizerTest, RunningTotalsDecideTheDraw) {
    WeightedRandomizer<std::string> randomizer(4, 0);
    randomizer.AddOrUpdateValue("A", 1);
    randomizer.AddOrUpdateValue("B", 3);
    ASSERT_EQ(randomizer.ElementList().size(), 2u);
    EXPECT_EQ(randomizer.ElementList()[0].AdjustedWeight(), 1.0f);
    EXPECT_EQ(randomizer.ElementList()[1].AdjustedWeight(), 4.0f);
    EXPECT_EQ(randomizer.TotalWeight(), 4);

    // Draws 0 give A, draws 1, 2 and 3 give B: replay the randomizer's own stream to know each draw.
    randomizer.SetSeed(77);
    // Stays in step only while GetRandom takes exactly one draw from 0 to the total weight; an
    // extra draw would shift the later comparisons.
    RandomGenerator replay(77);
    int seenA = 0;
    for (int i = 0; i < 200; ++i) {
        const int r = replay.Range(0, 4);
        const std::string got = randomizer.GetRandom();
        EXPECT_EQ(got, r == 0 ? "A" : "B") << "draw " << r;
        seenA += got == "A";
    }
    // Makes sure the A branch was really exercised, since the loop would also pass on a run of B
    // alone.
    EXPECT_GT(seenA, 0);
}

// Raising A from 1 to 5 must also move B's total, from 4 to 5 + 3 = 8. An absent value reads as
// weight 0 or a null pointer.
TEST(WeightedRandomizerTest, UpdatingAWeightKeepsThePlaceAndRecomputesTotals) {
    WeightedRandomizer<std::string> randomizer(0, 0);
    randomizer.AddOrUpdateValue("A", 1);
    randomizer.AddOrUpdateValue("B", 3);
    randomizer.AddOrUpdateValue("A", 5);
    ASSERT_EQ(randomizer.ElementList().size(), 2u);
    EXPECT_EQ(randomizer.ElementList()[0].Value(), "A");
    EXPECT_EQ(randomizer.GetWeight("A"), 5);
    EXPECT_EQ(randomizer.GetWeight("C"), 0);
    EXPECT_EQ(randomizer.ElementList()[0].AdjustedWeight(), 5.0f);
    EXPECT_EQ(randomizer.ElementList()[1].AdjustedWeight(), 8.0f);
    EXPECT_EQ(randomizer.TryGetValue("C"), nullptr);
}

// The totals are 0, 2 and 2. No draw is below 0, so a cannot win, and the null entry adds nothing
// above b's total, so draws 0 and 1 both go to b. After clearing, the default of a pointer type is
// null.
TEST(WeightedRandomizerTest, ZeroWeightsNeverWinAndAnEmptyListGivesTheDefault) {
    WeightedRandomizer<const char*> randomizer(3, 0);
    const char* a = "a";
    const char* b = "b";
    randomizer.AddOrUpdateValue(a, 0);
    randomizer.AddOrUpdateValue(b, 2);
    randomizer.AddOrUpdateValue(nullptr, 0);
    EXPECT_NE(randomizer.TryGetValue(nullptr), nullptr);  // two nulls are equal
    for (int i = 0; i < 100; ++i) ASSERT_EQ(randomizer.GetRandom(), b);
    randomizer.ClearElementList();
    EXPECT_EQ(randomizer.TotalWeight(), 2);  // kept
    EXPECT_EQ(randomizer.GetRandom(), nullptr);
}

// Constructing a randomizer with seed 1234 has the same effect on the shared generator as
// InitState(1234), so it also changes the draws of other code using that generator.
TEST(WeightedRandomizerTest, ANonZeroSeedReseedsTheSharedGenerator) {
    WeightedRandomizer<int> seeded(1, 1234);
    const int first = Platform::Random::Range(0, 1000000);
    Platform::Random::InitState(1234);
    EXPECT_EQ(Platform::Random::Range(0, 1000000), first);
}

TEST(IListExtensionsTest, ShuffleIsFisherYatesOnTheSharedGenerator) {
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> expected = list;
    Platform::Random::InitState(9);
    IListExtensions::Shuffle(list);
    RandomGenerator replay(9);
    // Position i swaps with one drawn from i to 7, the upper bound being exclusive. Seven draws do
    // for eight items, because the last one has nothing left to swap with.
    for (int i = 0; i < 7; ++i) std::swap(expected[i], expected[replay.Range(i, 8)]);
    EXPECT_EQ(list, expected);
}

TEST(IListExtensionsTest, RandomItemStopsAtTheFirstAcceptedPickOrGivesTheLastOne) {
    const std::vector<int> list{1, 2, 3};
    int tries = 0;
    // Counts its calls and refuses each pick, since the count is positive once raised.
    auto never = [&tries](const int&) { return ++tries < 0; };
    // The limit counts attempts, not distinct items: four picks are made from three items, and the
    // last is returned although it was refused.
    const int last = IListExtensions::GetRandomItemInList(&list, 4, never);
    EXPECT_EQ(tries, 4);
    EXPECT_NE(std::find(list.begin(), list.end(), last), list.end());
    tries = 0;
    IListExtensions::GetRandomItemInList(&list, 0, never);
    EXPECT_EQ(tries, 1);  // at least one attempt
    tries = 0;
    // The comma operator counts the attempt before testing it. This part sets no seed; with even
    // odds of one in three, missing the 2 for 49 picks has a chance of about two in a billion.
    EXPECT_EQ(
        IListExtensions::GetRandomItemInList(&list, 50, [&tries](const int& v) { return ++tries, v == 2; }),
        2);
    EXPECT_LT(tries, 50);
    const std::vector<int> empty;
    EXPECT_EQ(IListExtensions::GetRandomItemInList(&empty, 3, never), 0);
    // The element type is spelled out because a bare nullptr gives the template nothing to deduce
    // it from.
    EXPECT_EQ(IListExtensions::GetRandomItemInList<int>(nullptr, 3, never), 0);
}

// The first variant appends the whole range, repeats included. The second skips what the list
// already holds, counting values it has just added, so only one 3 gets in.
TEST(IListExtensionsTest, RangeAppends) {
    std::vector<int> items{1, 2};
    const std::vector<int> added{2, 3, 3};
    IListExtensions::AddRangeNoDuplicate(&items, &added);
    EXPECT_EQ(items, (std::vector<int>{1, 2, 2, 3, 3}));
    std::vector<int> unique{1, 2};
    IListExtensions::AddRangeNoDuplicate2(&unique, &added);
    EXPECT_EQ(unique, (std::vector<int>{1, 2, 3}));

    // A null list on either side gives one error naming the null parameter, and the valid target
    // list stays as it was.
    LogCapture capture;
    IListExtensions::AddRangeNoDuplicate<int>(nullptr, &added);
    IListExtensions::AddRangeNoDuplicate2<int>(&unique, nullptr);
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"IListExtensions.AddRangeNoDuplicate: itemList is null",
                                        "IListExtensions.AddRangeNoDuplicate2: addedList is null"}));
    EXPECT_EQ(unique, (std::vector<int>{1, 2, 3}));
}

// The second argument is the size limit and the third says whether to add. At limit 3 a list of
// three loses its oldest entry before 4 goes in; at limit 5 nothing is dropped. One entry goes per
// call, so a list of four at limit 2 stays at four. A limit of 0 on an empty list still adds the
// value.
TEST(IListExtensionsTest, BoundedHistory) {
    std::vector<int> history{1, 2, 3};
    IListExtensions::AddValueToList(&history, 3, true, 4);
    EXPECT_EQ(history, (std::vector<int>{2, 3, 4}));
    IListExtensions::AddValueToList(&history, 5, true, 5);
    EXPECT_EQ(history, (std::vector<int>{2, 3, 4, 5}));
    IListExtensions::AddValueToList(&history, 2, true, 6);  // one oldest entry goes per call
    EXPECT_EQ(history, (std::vector<int>{3, 4, 5, 6}));
    IListExtensions::AddValueToList(&history, 3, false, 7);
    EXPECT_EQ(history.back(), 6);
    IListExtensions::AddValueToList(nullptr, 3, true, 7);
    std::vector<int> none;
    IListExtensions::AddValueToList(&none, 0, true, 1);
    EXPECT_EQ(none, (std::vector<int>{1}));

    EXPECT_TRUE(IListExtensions::IsNullOrEmpty<int>(nullptr));
    EXPECT_TRUE(IListExtensions::IsNullOrEmpty(std::vector<int>{}));
    EXPECT_FALSE(IListExtensions::IsNullOrEmpty(&history));
}

// Unlike Shuffle, the partner is drawn from the whole list each time, so four items take four
// draws. The returned reference is the list passed in, mixed in place.
TEST(GameHelperTest, MixSwapsEachIndexWithOneDrawnOverTheWholeList) {
    std::vector<std::string> list{"a", "b", "c", "d"};
    std::vector<std::string> expected = list;
    Platform::Random::InitState(5);
    EXPECT_EQ(&GameHelper::MixStringList(list), &list);
    RandomGenerator replay(5);
    for (int i = 0; i < 4; ++i) std::swap(expected[i], expected[replay.Range(0, 4)]);
    EXPECT_EQ(list, expected);
}

TEST(GameHelperTest, MixTwoListsPairsEveryPrefix) {
    std::vector<std::string> prefix{"Red", "Blue"};
    std::vector<std::string> suffixes{"Fox", "Owl", "Elk"};
    const std::vector<std::string> mixed = GameHelper::MixTwoListString(prefix, suffixes);
    ASSERT_EQ(mixed.size(), 2u);
    // The inputs are read after the call, so the pairing is checked in whatever order the call
    // left them. The third suffix goes unused.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(mixed[i], prefix[i] + " " + suffixes[i]);

    std::vector<std::string> few{"Fox"};
    LogCapture capture;
    // Too few suffixes yield no partial result: the list is empty and the error gives both counts.
    EXPECT_TRUE(GameHelper::MixTwoListString(prefix, few).empty());
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"GameHelper.MixTwoListString: 1 suffixes for 2 prefixes"}));
}

// The value 5 lies halfway through 0 to 10, hence 150; 20 is twice the range, hence 100 + 2 x 100
// = 300. TrimEnd removes one copy of the suffix, even when that is the whole string.
TEST(GameHelperTest, RemapAndTrimEnd) {
    EXPECT_FLOAT_EQ(GameHelper::Remap(5, 0, 10, 100, 200), 150.0f);
    EXPECT_FLOAT_EQ(GameHelper::Remap(20, 0, 10, 100, 200), 300.0f);  // not clamped
    EXPECT_EQ(GameHelper::TrimEnd("file.txt.txt", ".txt"), "file.txt");
    EXPECT_EQ(GameHelper::TrimEnd("file.txt", ".png"), "file.txt");
    EXPECT_EQ(GameHelper::TrimEnd("file.txt", ""), "file.txt");
    EXPECT_EQ(GameHelper::TrimEnd(".txt", ".txt"), "");
}

// A record for the JSON tests. The names given in VisitFields are the keys in the text, and the
// equality operator lets whole lists be compared after a round trip.
struct Score {
    std::string name;
    int points = 0;
    bool operator==(const Score&) const = default;
    void VisitFields(Platform::FieldVisitor& v) {
        v.Field("name", name);
        v.Field("points", points);
    }
};

TEST(GameHelperTest, JsonListsTravelInAnItemsEnvelope) {
    const std::string text = GameHelper::ToJson(std::vector<int>{1, 2});
    EXPECT_EQ(text, R"({"Items":[1,2]})");
    EXPECT_EQ(GameHelper::FromJson<int>(text), (std::vector<int>{1, 2}));
    EXPECT_TRUE(GameHelper::FromJson<int>("").empty());
    EXPECT_TRUE(GameHelper::FromJson<int>(R"({"Items":[]})").empty());

    const std::vector<Score> scores{{"ann", 3}, {"bo", 5}};
    const std::string pretty = GameHelper::ToJson(scores, true);
    EXPECT_NE(pretty.find("\n    \"Items\""), std::string::npos);
    EXPECT_EQ(GameHelper::FromJson<Score>(pretty), scores);
}

// Covers cut-off text, a bare array without the envelope, a wrong element type and plain words.
// Counting the lines as well as the errors rules out extra messages at other levels.
TEST(GameHelperTest, UnreadableJsonGivesOneErrorLineAndAnEmptyList) {
    const char* bad[] = {"{\"Items\":[1,", "[1,2]", R"({"Items":["x"]})", "not json"};
    for (const char* text : bad) {
        LogCapture capture;
        EXPECT_TRUE(GameHelper::FromJson<int>(text).empty()) << text;
        EXPECT_EQ(capture.Lines().size(), 1u) << text;
        EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u) << text;
    }

    // Elements a plain conversion would turn into other numbers (3e9 into an int is not even defined).
    const std::string range = "expected an integer from -2147483648 to 2147483647, found ";
    // Misfit values are reported by their path, such as /Items/1 for the second element, and
    // syntax errors by position. In the 1e309 case ten characters come before the number, so
    // column 15 is its last digit. The text with the NUL is built with an explicit length of 13 +
    // 1 + 3 = 17, since a plain literal would end at the NUL.
    const std::pair<std::string, std::string> misfits[] = {
        {R"({"Items":[1,3e9]})", "/Items/1: " + range + "3000000000.0"},
        {R"({"Items":[3000000000]})", "/Items/0: " + range + "3000000000"},
        {R"({"Items":[-2147483649]})", "/Items/0: " + range + "-2147483649"},
        {R"({"Items":[1.9]})", "/Items/0: " + range + "1.9"},
        {R"({"Items":[true]})", "/Items/0: " + range + "true"},
        {R"({"Items":{"a":1}})", "/Items: expected an array, found {\"a\":1}"},
        {R"({"Items":[1e309]})", "line 1, column 15 (byte 15): number overflow parsing '1e309'"},
        {std::string("{\"Items\":[1]}\0[2]", 17),
         "line 1, column 14 (byte 14): unexpected NUL byte (text files hold none)"},
    };
    for (const auto& [text, problem] : misfits) {
        LogCapture capture;
        EXPECT_TRUE(GameHelper::FromJson<int>(text).empty()) << text;
        EXPECT_EQ(capture.Texts(LogLevel::Error),
                  std::vector<std::string>{"GameHelper.FromJson: " + problem});
    }
    LogCapture capture;
    // 1e39 is above the float maximum of about 3.4e38, and 256 is one past what eight bits hold. A
    // number is not accepted as a bool.
    EXPECT_TRUE(GameHelper::FromJson<float>(R"({"Items":[1e39]})").empty());
    EXPECT_TRUE(GameHelper::FromJson<bool>(R"({"Items":[1]})").empty());
    EXPECT_TRUE(GameHelper::FromJson<std::uint8_t>(R"({"Items":[256]})").empty());
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "GameHelper.FromJson: /Items/0: expected a number within float range, found 1e+39",
                  "GameHelper.FromJson: /Items/0: expected true or false, found 1",
                  "GameHelper.FromJson: /Items/0: expected an integer from 0 to 255, found 256"}));
    // Both 64-bit limits must come through exactly; a detour through double would round the upper
    // one to 2^63, which no longer fits.
    EXPECT_EQ(GameHelper::FromJson<std::int64_t>(R"({"Items":[-9223372036854775808, 9223372036854775807]})"),
              (std::vector<std::int64_t>{INT64_MIN, INT64_MAX}));
    EXPECT_EQ(GameHelper::FromJson<double>(R"({"Items":[1e300, 2]})"), (std::vector<double>{1e300, 2.0}));

    // Records with declared fields are held to the same rule, field by field.
    const std::pair<const char*, std::string> records[] = {
        {R"({"Items":[{"name":"ann","points":3.5}]})",
         "/Items/0/points: expected a 32-bit integer, found 3.5"},
        {R"({"Items":[{"name":"ann","points":1e19}]})",
         "/Items/0/points: expected a 32-bit integer, found 1e+19"},
        {R"({"Items":[{"name":"ann"},{"name":3}]})", "/Items/1/name: expected a string, found 3"},
        {R"({"Items":[{"nmae":"ann"}]})",
         "/Items/0/nmae: expected a field of this record (name, points), found \"nmae\""},
    };
    // One bad field discards the whole list, good records included. In the third case the first
    // record lacks points, yet the error is about the second record's name: a missing field is
    // accepted, an unknown one is not.
    for (const auto& [text, problem] : records) {
        LogCapture recordLog;
        EXPECT_TRUE(GameHelper::FromJson<Score>(text).empty()) << text;
        EXPECT_EQ(recordLog.Texts(LogLevel::Error),
                  std::vector<std::string>{"GameHelper.FromJson: " + problem});
    }
}

TEST(PairTest, KeyAndValue) {
    Utils::PairIntLong empty;
    EXPECT_EQ(empty.Key(), 0);
    EXPECT_EQ(empty.Value(), 0);
    // Five billion does not fit in 32 bits, so this fails if the value is ever narrowed; changing
    // the key must leave it intact.
    Utils::PairIntLong big(3, 5000000000LL);
    EXPECT_EQ(big.Value(), 5000000000LL);
    big.SetKey(4);
    EXPECT_EQ(big, Utils::PairIntLong(4, 5000000000LL));
}

// One shared wait serves several routines at once.
class Sleeper : public Platform::Behaviour {
public:
    void Start() override {
        // Noted before the routine starts, so the measured gap covers the whole wait.
        startedAt = Platform::Time::Now();
        StartRoutine(IeSleep());
    }
    Platform::Routine IeSleep() {
        co_await Utils::WaitUtils::Wait0p1Sec;
        wokeAt = Platform::Time::Now();
        co_await Utils::WaitUtils::WaitForFrame;
        afterFrame = Platform::Time::FrameCount();
    }
    // The -1 marks a step not reached: a routine that did not wake leaves a negative gap and fails
    // the lower bound.
    double startedAt = -1.0;
    double wokeAt = -1.0;
    std::int64_t afterFrame = -1;
};

TEST(WaitUtilsTest, SharedWaitsServeManyRoutines) {
    // The names shorten the durations: Wait0p66Sec lasts 0.667 seconds and Wait1p3Sec 1.333.
    EXPECT_FLOAT_EQ(Utils::WaitUtils::Wait0p66Sec.seconds, 0.667f);
    EXPECT_FLOAT_EQ(Utils::WaitUtils::Wait1p3Sec.seconds, 1.333f);
    EXPECT_FLOAT_EQ(Utils::WaitUtils::Wait1p533Sec.seconds, 1.533f);
    EXPECT_FLOAT_EQ(Utils::WaitUtils::Text.seconds, 0.08f);

    Platform::Engine engine;
    Sleeper* a = engine.CreateObject("a")->AddComponent<Sleeper>();
    Sleeper* b = engine.CreateObject("b")->AddComponent<Sleeper>();
    // Ten frames of 1/60 second make about 0.167 seconds, enough for the 0.1 second wait, which
    // takes six.
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);
    for (Sleeper* s : {a, b}) {
        EXPECT_GE(s->wokeAt - s->startedAt, 0.1 - 1e-6);
        // The allowance is half a frame: waking at frame six gives 0.1 and passes, one frame later
        // gives about 0.117 and fails.
        EXPECT_LT(s->wokeAt - s->startedAt, 0.1 + 1.0 / 120.0);
        // The end-of-frame wait resumes in the frame it was awaited.
        EXPECT_EQ(s->afterFrame, static_cast<std::int64_t>(std::lround(s->wokeAt * 60.0)));
    }
}

}  // namespace
}  // namespace Nimbra::Core::Runtime
