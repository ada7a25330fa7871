#pragma once
// The count-down that stops ticking while paused where the platform keeps time running in the background
// (iOS); on other platforms Pause only records the flag and the count keeps going with the frame time. No
// clock is read.

#include <cstdint>
#include <functional>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "core/pool/i_poolable.h"
#include "core/process/callback_list.h"
#include "core/process/process.h"

namespace Nimbra::Core::Runtime::Process {

class CountDownProcessPause : public Process, public Pool::IPoolable {
public:
    using OnTimeUpdate = std::function<void(std::int32_t _current)>;

    CountDownProcessPause() = default;
    CountDownProcessPause(std::int32_t _startNumber, std::int32_t _endNumber);
    void SetInfo(std::int32_t _startNumber, std::int32_t _endNumber);

    void Update(float dt) override;
    void Pause(bool _isPause) override { isPause = _isPause; }
    void OnBegin() override;
    void OnTerminate() override { current = endNumber; }
    void Reset() override;
    virtual void TimedUpdate() { TimeUpdateCallback.Invoke(current); }

    std::int32_t Current() const { return current; }
    void SetCurrent(std::int32_t value) { current = value; }

    // Whether Update stands still while paused: only on iOS.
    static constexpr bool StopsWhilePaused() {
#if defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
        return true;
#else
        return false;
#endif
    }

    CallbackList<std::int32_t> TimeUpdateCallback;
    std::int32_t startNumber = 0;
    std::int32_t endNumber = 0;
    float timer = 0.0f;           // seconds since the last tick
    double pausedDuration = 0.0;  // seconds (kept for parity with CountDownProcess; never set)
    double startPauseTime = 0.0;  // seconds (idem)
    bool isPause = false;

private:
    std::int32_t current = 0;
};

}  // namespace Nimbra::Core::Runtime::Process
