#pragma once
// Local time that the player cannot wind back during a run: the wall clock is read once, when the clock is
// made, and from then on only the monotonic clock advances it. Setting the device's date back (or forward)
// while the game runs therefore changes nothing until the next start.

#include <chrono>

#include "core/utils/i_clock.h"

namespace Nimbra::Core::Runtime::Utils {

class TamperResistantClock final : public IClock {
public:
    TamperResistantClock();
    DateTime Now() const override;

    // The device's local wall-clock time right now, as the operating system reports it.
    static DateTime ReadWallClock();

private:
    DateTime anchorLocal;
    std::chrono::steady_clock::time_point anchorSteady;
};

}  // namespace Nimbra::Core::Runtime::Utils
