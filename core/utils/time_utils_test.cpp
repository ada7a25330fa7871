/*
 * Checks the time helpers and the clocks beneath them, mostly against dates around January 2015.
 * The fixture puts a manual clock behind Clock::Now() and clears the server offset around each of
 * its tests, so their results do not depend on the real time. Tests of functions that read no
 * clock go without it. The clock tests at the end install a manual clock by hand or read the real
 * device, where they allow for the time that passes between two readings.
 */
#include "core/utils/time_utils.h"

#include <gtest/gtest.h>

#include <ctime>

#include "core/utils/clock.h"
#include "core/utils/manual_clock.h"
#include "core/utils/tamper_resistant_clock.h"

namespace Nimbra::Core::Runtime::Utils {
namespace {

using namespace std::chrono;

// Hours, minutes and seconds are simply added to midnight, so 24 hours or more would run on into
// the next day.
DateTime At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return DateTime{local_days{year{y} / month{m} / day{d}}} + hours(hh) + minutes(mm) + seconds(ss);
}

// Puts a manual clock in for the test and the server delta back to 0.
class TimeUtilsTest : public ::testing::Test {
protected:
    // The offset is static, so a value left by another test would shift the corrected times here.
    void SetUp() override {
        Clock::SetCurrent(&clock);
        TimeUtils::SetDeltaSecondsWithServer(0);
    }
    void TearDown() override {
        // Clock works through the address of the fixture's member, so it has to let go before the
        // fixture is destroyed.
        Clock::SetCurrent(nullptr);
        TimeUtils::SetDeltaSecondsWithServer(0);
    }
    // A Sunday, ten whole days after the epoch; the midnight figures below build on that.
    ManualClock clock{At(2015, 1, 11, 10, 30, 15)};
};

struct FormatCase {
    std::int64_t seconds;
    const char* text;
};

TEST(TimeUtilsFormat, ShowsAtMostTwoUnitsWithTheSeparatorWrittenEarly) {
    // Exact units such as 60 or 3600 end on their separator, and empty units in between are
    // skipped. 3725 is 1 hour, 2 minutes and 5 seconds, and the seconds are dropped as a third
    // unit.
    const FormatCase cases[] = {
        {0, "0s"},
        {-5, "0s"},
        {45, "45s"},
        {90, "1m 30s"},
        {60, "1m "},
        {3725, "1h:2m"},
        {3605, "1h:5s"},
        {3600, "1h:"},
        {90061, "1d:1h"},
        {86460, "1d:1m"},
        {86400, "1d:"},
        {86405, "1d:5s"},
        {2 * 86400 + 59, "2d:59s"},
        {3599, "59m 59s"},
        {100 * 86400 + 3 * 3600, "100d:3h"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(TimeUtils::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(TimeUtilsText, DayNamesAndDateTimeFormat) {
    EXPECT_EQ(TimeUtils::GetDayOfWeekName(0), "Sunday");
    EXPECT_EQ(TimeUtils::GetDayOfWeekName(3), "Wednesday");
    EXPECT_EQ(TimeUtils::GetDayOfWeekName(6), "Saturday");
    // 7 and -1 lie just outside the two ends of the name table.
    EXPECT_EQ(TimeUtils::GetDayOfWeekName(7), "");
    EXPECT_EQ(TimeUtils::GetDayOfWeekName(-1), "");
    EXPECT_EQ(TimeUtils::GetDateTimeFormat(), "dd/MMM/yyyy HH:mm:ss");
    EXPECT_EQ(TimeUtils::secondPerWeek, 604800);
}

TEST(TimeUtilsEpoch, ConversionsTruncateAndRoundTrip) {
    EXPECT_EQ(TimeUtils::ConvertToTimeInSecond(At(2015, 1, 2)), 86400u);
    // 1999 milliseconds are one full second; the remaining 999 are cut off, not rounded up.
    EXPECT_EQ(TimeUtils::ConvertToTimeInSecond(At(2015, 1, 1) + milliseconds(1999)), 1u);
    // Before the epoch: truncated towards zero, then the negative count seen as unsigned.
    EXPECT_EQ(TimeUtils::ConvertToTimeInSecondLong(At(2015, 1, 1) - milliseconds(1500)), -1);
    EXPECT_EQ(TimeUtils::ConvertToTimeInSecond(At(2014, 12, 31)), static_cast<std::uint64_t>(-86400));
    // The 31 days of January lead to the first of February.
    EXPECT_EQ(TimeUtils::ConvertToDateTime(86400 * 31), At(2015, 2, 1));
    // Large 32-bit values do not overflow: 2^31 - 1 seconds is in 2083.
    EXPECT_EQ(TimeUtils::ConvertToTimeInSecondLong(TimeUtils::ConvertToDateTime(2147483647)), 2147483647);
    // A negative count goes back from the epoch, here by one day.
    EXPECT_EQ(TimeUtils::ConvertToDateTimeLong(-86400), At(2014, 12, 31));
}

TEST_F(TimeUtilsTest, ServerDeltaCorrectsEveryNow) {
    // Ten days and 10:30:15 make 864000 + 37815 = 901815 seconds, so the server is put at 901915.
    const std::int32_t device = static_cast<std::int32_t>(TimeUtils::ConvertToTimeInSecond(clock.Now()));
    TimeUtils::Setup(device + 100);
    EXPECT_EQ(TimeUtils::DeltaSecondsWithServer(), 100);
    EXPECT_EQ(TimeUtils::GetCurrentTimeInSecond(), device + 100);
    EXPECT_EQ(TimeUtils::GetCurrentTimeInMilisecond(), (static_cast<std::int64_t>(device) + 100) * 1000);
    EXPECT_EQ(TimeUtils::GetCurrentDateTime(), clock.Now() + seconds(100));

    // Midnight of the corrected day: 100 seconds before midnight, the server is already in the next day.
    clock.SetNow(At(2015, 1, 11, 23, 59, 0));
    // 23:59:00 plus 100 seconds is 00:00:40 on 12 January, eleven days after the epoch.
    EXPECT_EQ(TimeUtils::GetTodayMidnightTimeInSecond(), 11u * 86400u);
    // A server 10 seconds behind is at 23:58:50, still on the 11th, so the midnight is one day
    // earlier.
    TimeUtils::Setup(static_cast<std::int32_t>(TimeUtils::ConvertToTimeInSecond(clock.Now())) - 10);
    EXPECT_EQ(TimeUtils::GetTodayMidnightTimeInSecond(), 10u * 86400u);
    // This method takes the date as given, so the offset of -10 plays no part.
    EXPECT_EQ(TimeUtils::GetMidnightTimeOfDate(At(2015, 1, 3, 17, 5)), 2u * 86400u);
}

TEST_F(TimeUtilsTest, MillisecondsKeepTheSubSecondPart) {
    // At 2.345 seconds after the epoch the two getters differ: one gives 2345, the other cuts to
    // 2.
    clock.SetNow(At(2015, 1, 1, 0, 0, 2) + milliseconds(345));
    EXPECT_EQ(TimeUtils::GetCurrentTimeInMilisecond(), 2345);
    EXPECT_EQ(TimeUtils::GetCurrentTimeInSecond(), 2);
}

TEST(TimeUtilsWeeks, DayArithmeticKeepsTheTimeOfDay) {
    // 12 January 2015 was a Monday.
    const DateTime monday = At(2015, 1, 12, 8, 15);
    const DateTime sunday = At(2015, 1, 18, 8, 15);
    EXPECT_EQ(TimeUtils::DayOfWeek(monday), 1);
    EXPECT_EQ(TimeUtils::DayOfWeek(sunday), 0);

    EXPECT_EQ(TimeUtils::NextDayOfWeek(monday, 1), At(2015, 1, 19, 8, 15));  // same weekday: a week later
    EXPECT_EQ(TimeUtils::NextDayOfWeek(monday, 3), At(2015, 1, 14, 8, 15));
    // Sunday is 0, not above Monday's 1, so the step wraps: 0 + 7 - 1 = 6 days.
    EXPECT_EQ(TimeUtils::NextDayOfWeek(monday, 0), At(2015, 1, 18, 8, 15));
    EXPECT_EQ(TimeUtils::NextDayOfWeek(sunday, 6), At(2015, 1, 24, 8, 15));

    // Weeks run Monday to Sunday: from a Sunday, "this week's Monday" is six days back.
    EXPECT_EQ(TimeUtils::GetThisWeekDay(sunday, 1), monday);
    // The 14th is a Wednesday, so Friday is 5 - 3 = 2 days on.
    EXPECT_EQ(TimeUtils::GetThisWeekDay(At(2015, 1, 14, 8, 15), 5), At(2015, 1, 16, 8, 15));
    // Next week's Monday is just one day after a Sunday: 7 + (1 - 7) = 1.
    EXPECT_EQ(TimeUtils::GetNextWeekDay(sunday, 1), At(2015, 1, 19, 8, 15));
    // From Monday to the Sunday before: -7 + (7 - 1) = -1.
    EXPECT_EQ(TimeUtils::GetPreviousWeekDay(monday, 7), At(2015, 1, 11, 8, 15));

    EXPECT_EQ(TimeUtils::StartOfWeek(At(2015, 1, 14, 20, 0), 1), At(2015, 1, 12));
    EXPECT_EQ(TimeUtils::StartOfWeek(sunday, 1), At(2015, 1, 12));
    // In a week that starts on Sunday, a Sunday is its own start and loses only its time of day.
    EXPECT_EQ(TimeUtils::StartOfWeek(sunday, 0), At(2015, 1, 18));
}

TEST(ClockTest, TestClockReplacesTheDeviceClockUntilCleared) {
    ManualClock manual(At(2020, 5, 1));
    Clock::SetCurrent(&manual);
    EXPECT_EQ(Clock::Now(), At(2020, 5, 1));
    // The change shows through Clock, which therefore refers to this object and not to a copy of
    // it.
    manual.Advance(seconds(90));
    EXPECT_EQ(Clock::Now(), At(2020, 5, 1, 0, 1, 30));
    // Has to happen before the local clock goes out of scope; the cast then checks the type of the
    // clock that took its place.
    Clock::SetCurrent(nullptr);
    EXPECT_NE(dynamic_cast<const TamperResistantClock*>(&Clock::Current()), nullptr);
}

TEST(ClockTest, WallClockReadsLocalCalendarTime) {
    // Taken before the wall clock, so on the same day its second count is normally the lower one.
    const std::time_t before = std::time(nullptr);
    const DateTime read = TamperResistantClock::ReadWallClock();
    std::tm local{};
    localtime_r(&before, &local);
    const year_month_day date{floor<days>(read)};
    const auto secondsOfDay = duration_cast<seconds>(read - floor<days>(read)).count();
    const auto expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // Allow the second to tick between the two readings (and midnight to pass).
    if (secondsOfDay >= expected && secondsOfDay - expected <= 2) {
        // tm counts years from 1900 and months from 0, hence the two additions.
        EXPECT_EQ(static_cast<int>(date.year()), local.tm_year + 1900);
        EXPECT_EQ(static_cast<unsigned>(date.month()), static_cast<unsigned>(local.tm_mon + 1));
        EXPECT_EQ(static_cast<unsigned>(date.day()), static_cast<unsigned>(local.tm_mday));
    } else {
        // After midnight the second count starts again near 0, so a small value here means a new
        // day, while a large one means the readings disagree.
        EXPECT_LT(secondsOfDay, 3) << "only a midnight rollover may separate the two readings";
    }
}

TEST(ClockTest, TamperResistantClockStartsAtTheWallClockAndNeverGoesBack) {
    const TamperResistantClock clock;
    const DateTime first = clock.Now();
    // The margin covers the time between making the clock and this second reading.
    EXPECT_LT(abs(first - TamperResistantClock::ReadWallClock()), seconds(2));
    DateTime last = first;
    for (int i = 0; i < 1000; ++i) {
        const DateTime now = clock.Now();
        // Two quick readings may be equal, so equality passes. ASSERT ends the test at the first
        // step back instead of reporting up to a thousand.
        ASSERT_GE(now, last);
        last = now;
    }
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Utils
