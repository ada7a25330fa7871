/*
 * Reads the wall clock once and adds steady-clock time to it, so changing the device's time during
 * a run does not move the game's time.
 */
#include "core/utils/clock.h"

#include <ctime>

#include "core/utils/tamper_resistant_clock.h"

namespace Nimbra::Core::Runtime::Utils {

IClock::~IClock() = default;

const IClock& Clock::Current() {
    if (current != nullptr) return *current;
    // Built, and so anchored, on the first read that finds no replacement clock; later swaps keep
    // that anchor.
    static const TamperResistantClock deviceClock;
    return deviceClock;
}

void Clock::SetCurrent(const IClock* clock) {
    current = clock;
}

TamperResistantClock::TamperResistantClock()
    : anchorLocal(ReadWallClock()), anchorSteady(std::chrono::steady_clock::now()) {}

DateTime TamperResistantClock::Now() const {
    const auto elapsed = std::chrono::steady_clock::now() - anchorSteady;
    return anchorLocal + std::chrono::duration_cast<std::chrono::microseconds>(elapsed);
}

DateTime TamperResistantClock::ReadWallClock() {
    const auto system = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(system.time_since_epoch());
    // Shifts UTC to local time: 12:00 at an offset of +2 hours becomes 14:00.
    return DateTime{sinceEpoch + std::chrono::seconds(local.tm_gmtoff)};
}

}  // namespace Nimbra::Core::Runtime::Utils
