#pragma once
// Game times as whole seconds since 1 January 2015 (local time), a correction between the device clock and a
// server clock, week arithmetic and short duration texts. "Now" is Clock::Now(), the tamper-resistant clock.
// Day-of-week numbers: Sunday 0, Monday 1, ..., Saturday 6. Main thread only (FormatTime shares a builder).

#include <cstdint>
#include <string>

#include "core/utils/date_time.h"

namespace Nimbra::Core::Runtime::Utils {

class TimeUtils {
public:
    // Constants.
    static inline const DateTime Jan1st2015{std::chrono::local_days{std::chrono::year{2015} / 1 / 1}};
    static inline const std::string dateFormat = "dd/MMM/yyyy";
    static inline const std::string timeFormat = "HH:mm:ss";
    static constexpr std::int32_t secondsPerDay = 86400;
    static constexpr std::int32_t secondsPerMinute = 60;
    static constexpr std::int32_t secondsPerHour = 3600;
    static constexpr std::int32_t secondPerWeek = secondsPerDay * 7;

    // Server time minus device time, seconds; 0 until Setup.
    static std::int32_t DeltaSecondsWithServer() { return deltaSecondsWithServer; }
    static void SetDeltaSecondsWithServer(std::int32_t value) { deltaSecondsWithServer = value; }

    // Epoch conversions; elapsed seconds are truncated towards zero. A time before the epoch gives the
    // negative count reinterpreted as unsigned.
    static std::uint64_t ConvertToTimeInSecond(DateTime time);
    static std::int64_t ConvertToTimeInSecondLong(DateTime time);
    static DateTime ConvertToDateTime(std::int32_t timeSecond);
    static DateTime ConvertToDateTimeLong(std::int64_t timeSecond);

    // Server-corrected now. `currentTimeServer` is seconds since the epoch.
    static void Setup(std::int32_t currentTimeServer);
    static std::int32_t GetCurrentTimeInSecond();
    static std::int64_t GetCurrentTimeInMilisecond();
    static DateTime GetCurrentDateTime();
    static std::uint64_t GetTodayMidnightTimeInSecond();
    static std::uint64_t GetMidnightTimeOfDate(DateTime date);

    // Text.
    static std::string GetDateTimeFormat();
    static const std::string& GetDayOfWeekName(int day);  // empty outside 0..6
    // At most two units: "45s", "1m 30s", "1h:2m", "1d:1h"; "0s" for zero or less.
    static std::string FormatTime(std::int64_t timeInSeconds);

    // Weeks; each keeps the time of day of its input except StartOfWeek, which gives a midnight.
    static DateTime NextDayOfWeek(DateTime from, int dayOfWeek);    // strictly after `from`
    static DateTime GetThisWeekDay(DateTime currentDate, int dow);  // weeks run Monday 1 to Sunday 7
    static DateTime GetNextWeekDay(DateTime currentDate, int dow);
    static DateTime GetPreviousWeekDay(DateTime currentDate, int dow);
    static DateTime StartOfWeek(DateTime dt, int startOfWeek);

    // Day number (Sunday 0) of a local time.
    static int DayOfWeek(DateTime time);

private:
    static inline std::string strBuilder;
    static inline std::int32_t deltaSecondsWithServer = 0;
};

}  // namespace Nimbra::Core::Runtime::Utils
