#pragma once
// A whole-second count-down from startNumber to endNumber: subscribers hear startNumber at launch, then one
// number lower at each whole second of frame time, down to endNumber (the process ends in that pass).
//
// It also survives the application being paused: Pause(true) notes the time of the tamper-resistant clock
// (Utils::Clock), and Pause(false) subtracts the whole seconds that passed on it since. The noted times are
// seconds since the TimeUtils epoch. Reusable from a MemoryPool (SetInfo, Reset).

#include <cstdint>
#include <functional>

#include "core/pool/i_poolable.h"
#include "core/process/callback_list.h"
#include "core/process/process.h"

namespace Nimbra::Core::Runtime::Process {

class CountDownProcess : public Process, public Pool::IPoolable {
public:
    using OnTimeUpdate = std::function<void(std::int32_t _current)>;

    CountDownProcess() = default;
    CountDownProcess(std::int32_t _startNumber, std::int32_t _endNumber);
    void SetInfo(std::int32_t _startNumber, std::int32_t _endNumber);

    void Update(float dt) override;
    void Pause(bool isPause) override;
    void OnBegin() override;
    void OnTerminate() override { current = endNumber; }
    // Rewinds the counters for reuse (the numbers and subscribers stay).
    void Reset() override;
    virtual void TimedUpdate() { TimeUpdateCallback.Invoke(current); }

    std::int32_t Current() const { return current; }
    void SetCurrent(std::int32_t value) { current = value; }

    CallbackList<std::int32_t> TimeUpdateCallback;
    std::int32_t startNumber = 0;
    std::int32_t endNumber = 0;
    float timer = 0.0f;  // seconds since the last tick
    // Doubles, not 32-bit floats: seconds since the 2015 epoch need 29 bits, so a float would round a pause
    // to a multiple of 32 seconds.
    double pausedDuration = 0.0;  // seconds
    double startPauseTime = 0.0;  // seconds since the epoch, 0 when never paused

private:
    std::int32_t current = 0;
};

}  // namespace Nimbra::Core::Runtime::Process
