/*
 * Converts between calendar times and second counts, corrects the current time by a server offset,
 * and handles weekdays and duration texts. Setup stores the offset, and the current-time getters
 * add it to a fresh Clock::Now() on each call, so a later Setup shows at once. The midnight
 * methods cut a time to its day before converting it. The week methods turn a weekday difference
 * into whole days and add them to the given time.
 */
#include "core/utils/time_utils.h"

#include <array>
#include <charconv>

#include "core/utils/clock.h"

namespace Nimbra::Core::Runtime::Utils {

namespace {

using std::chrono::days;
using std::chrono::duration_cast;
using std::chrono::floor;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

void AppendNumber(std::string& out, std::int64_t value) {
    // A 64-bit value takes at most 20 characters with its sign, so to_chars has room and its error
    // code needs no check.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

DateTime AddDays(DateTime time, int count) {
    return time + days(count);
}

// Monday 1 ... Sunday 7.
int IsoDay(DateTime time) {
    const int d = TimeUtils::DayOfWeek(time);
    return d == 0 ? 7 : d;
}

}  // namespace

std::uint64_t TimeUtils::ConvertToTimeInSecond(DateTime time) {
    return static_cast<std::uint64_t>(ConvertToTimeInSecondLong(time));
}

std::int64_t TimeUtils::ConvertToTimeInSecondLong(DateTime time) {
    return duration_cast<seconds>(time - Jan1st2015).count();
}

DateTime TimeUtils::ConvertToDateTime(std::int32_t timeSecond) {
    return ConvertToDateTimeLong(static_cast<std::int64_t>(timeSecond));
}

DateTime TimeUtils::ConvertToDateTimeLong(std::int64_t timeSecond) {
    return Jan1st2015 + seconds(timeSecond);
}

void TimeUtils::Setup(std::int32_t currentTimeServer) {
    const std::int64_t device = ConvertToTimeInSecondLong(Clock::Now());
    // Subtracted in 64 bits and narrowed afterwards, so the difference has to fit in 32 bits. Each
    // call replaces the earlier offset.
    deltaSecondsWithServer = static_cast<std::int32_t>(currentTimeServer - device);
}

std::int32_t TimeUtils::GetCurrentTimeInSecond() {
    return static_cast<std::int32_t>(ConvertToTimeInSecondLong(Clock::Now())) + deltaSecondsWithServer;
}

std::int64_t TimeUtils::GetCurrentTimeInMilisecond() {
    const std::int64_t ms = duration_cast<milliseconds>(Clock::Now() - Jan1st2015).count();
    // The offset is whole seconds, so the milliseconds are the device's own. It is widened before
    // the multiplication because a 32-bit product would overflow for offsets beyond about 24 days.
    return ms + static_cast<std::int64_t>(deltaSecondsWithServer) * 1000;
}

DateTime TimeUtils::GetCurrentDateTime() {
    return Clock::Now() + seconds(deltaSecondsWithServer);
}

std::uint64_t TimeUtils::GetTodayMidnightTimeInSecond() {
    return GetMidnightTimeOfDate(GetCurrentDateTime());
}

std::uint64_t TimeUtils::GetMidnightTimeOfDate(DateTime date) {
    // floor goes down for times before 1970 too, where a truncating cast would give the following
    // midnight.
    return ConvertToTimeInSecond(DateTime{floor<days>(date)});
}

std::string TimeUtils::GetDateTimeFormat() {
    return dateFormat + " " + timeFormat;
}

const std::string& TimeUtils::GetDayOfWeekName(int day) {
    static const std::array<std::string, 7> names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};
    // Static because the caller gets a reference, which must outlive the call.
    static const std::string none;
    if (day < 0 || day >= 7) return none;
    return names[static_cast<std::size_t>(day)];
}

std::string TimeUtils::FormatTime(std::int64_t timeInSeconds) {
    strBuilder.clear();
    if (timeInSeconds <= 0) return "0s";
    // Each remainder removes the larger units first: 90061 gives 1 day, 1 hour, 1 minute and 1
    // second, of which the first two are shown.
    const std::int64_t dayCount = timeInSeconds / secondsPerDay;
    const std::int64_t hours = timeInSeconds % secondsPerDay / secondsPerHour;
    const std::int64_t minutes = timeInSeconds % secondsPerHour / secondsPerMinute;
    const std::int64_t secs = timeInSeconds % secondsPerMinute;
    // The separator after the first unit is written before the next unit is known, so "1h:" can end bare.
    bool written = false;
    if (dayCount > 0) {
        AppendNumber(strBuilder, dayCount);
        strBuilder += "d:";
        written = true;
    }
    if (hours > 0) {
        AppendNumber(strBuilder, hours);
        strBuilder += 'h';
        // Hours after days are the second unit, so smaller ones are dropped.
        if (written) return strBuilder;
        strBuilder += ':';
        written = true;
    }
    if (minutes > 0) {
        AppendNumber(strBuilder, minutes);
        strBuilder += 'm';
        if (written) return strBuilder;
        // The flag is not set here, since only the seconds follow and they do not read it.
        strBuilder += ' ';
    }
    if (secs > 0) {
        AppendNumber(strBuilder, secs);
        strBuilder += 's';
    }
    return strBuilder;
}

int TimeUtils::DayOfWeek(DateTime time) {
    // c_encoding counts from Sunday as 0, the numbering that the name table and the week methods
    // rely on.
    return static_cast<int>(std::chrono::weekday{floor<days>(time)}.c_encoding());
}

DateTime TimeUtils::NextDayOfWeek(DateTime from, int dayOfWeek) {
    const int d = DayOfWeek(from);
    // For a day in 0 to 6 the step is 1 to 7 days: Tuesday to Monday is 1 + 7 - 2 = 6, and the
    // same weekday gives 7.
    return AddDays(from, dayOfWeek > d ? dayOfWeek - d : dayOfWeek + 7 - d);
}

DateTime TimeUtils::GetThisWeekDay(DateTime currentDate, int dow) {
    // Sunday counts as 7, so days already past give a negative step: Wednesday to Monday is 1 - 3
    // = -2.
    return AddDays(currentDate, dow - IsoDay(currentDate));
}

DateTime TimeUtils::GetNextWeekDay(DateTime currentDate, int dow) {
    return AddDays(currentDate, 7 + (dow - IsoDay(currentDate)));
}

DateTime TimeUtils::GetPreviousWeekDay(DateTime currentDate, int dow) {
    return AddDays(currentDate, -7 + (dow - IsoDay(currentDate)));
}

DateTime TimeUtils::StartOfWeek(DateTime dt, int startOfWeek) {
    // Takes Sunday as 0, unlike the three methods above. Adding 7 keeps the remainder from going
    // negative: a Sunday in a week starting on Monday is (0 - 1 + 7) % 7 = 6 days in.
    const int diff = (DayOfWeek(dt) - startOfWeek + 7) % 7;
    return DateTime{floor<days>(AddDays(dt, -diff))};
}

}  // namespace Nimbra::Core::Runtime::Utils
