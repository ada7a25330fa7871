#pragma once
// The clock the game reads "now" from: a TamperResistantClock, anchored to the wall clock the first time it
// is read, unless a test (or a replay) has put in its own. Main thread only.

#include "core/utils/i_clock.h"

namespace Nimbra::Core::Runtime::Utils {

class Clock {
public:
    static DateTime Now() { return Current().Now(); }
    static const IClock& Current();
    // Not owned; null puts the tamper-resistant clock back.
    static void SetCurrent(const IClock* clock);

private:
    static inline const IClock* current = nullptr;
};

}  // namespace Nimbra::Core::Runtime::Utils
