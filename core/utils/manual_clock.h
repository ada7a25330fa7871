#pragma once
// A clock that only moves when told to: for tests and replays.

#include "core/utils/i_clock.h"

namespace Nimbra::Core::Runtime::Utils {

class ManualClock final : public IClock {
public:
    explicit ManualClock(DateTime start = DateTime{}) : now(start) {}
    DateTime Now() const override { return now; }
    void SetNow(DateTime value) { now = value; }
    template <class Rep, class Period>
    void Advance(std::chrono::duration<Rep, Period> by) {
        now += std::chrono::duration_cast<std::chrono::microseconds>(by);
    }

private:
    DateTime now;
};

}  // namespace Nimbra::Core::Runtime::Utils
