/*
 * Runs two whole-second count-downs that share their launch and tick through Begin and Tick but
 * treat a pause differently. OnBegin announces the first number, Update gathers frame time and
 * ticks, and reaching endNumber sets the state to TERMINATED. CountDownProcess catches up by the
 * clock when a pause ends, while CountDownProcessPause can hold Update still.
 */
#include <algorithm>
#include <cmath>

#include "core/process/count_down_process.h"
#include "core/process/count_down_process_pause.h"
#include "core/utils/clock.h"
#include "core/utils/time_utils.h"

namespace Nimbra::Core::Runtime::Process {
namespace {

// Seconds since the TimeUtils epoch on the tamper-resistant clock.
double ClockSeconds() {
    return static_cast<double>(Utils::TimeUtils::ConvertToTimeInSecond(Utils::Clock::Now()));
}

// What both count-downs do at launch and on each pass: start from startNumber, and tick one number lower
// at each whole second of frame time until endNumber.
template <class CountDown>
void Begin(CountDown& c) {
    c.timer = 0.0f;
    c.pausedDuration = 0.0;
    c.startPauseTime = 0.0;
    // Set before the call, so a subscriber that reads Current sees the number it is given.
    c.SetCurrent(c.startNumber);
    c.TimeUpdateCallback.Invoke(c.startNumber);
}

template <class CountDown>
void Tick(CountDown& c, float dt) {
    c.timer += dt;
    if (c.timer < 1.0f) return;
    c.SetCurrent(c.Current() - 1);
    // Comes before the end test, so subscribers also hear endNumber: from 3 to 0 they get 3 at
    // launch, then 2, 1, 0.
    c.TimedUpdate();
    if (c.endNumber < c.Current()) {
        c.timer = 0.0f;  // the fraction beyond the second is dropped
    } else {
        c.SetState(ProcessState::TERMINATED);
    }
}

}  // namespace

// CountDownProcess
// ------------------------------------------------------------------------------------------------

CountDownProcess::CountDownProcess(std::int32_t _startNumber, std::int32_t _endNumber) {
    SetInfo(_startNumber, _endNumber);
}

void CountDownProcess::SetInfo(std::int32_t _startNumber, std::int32_t _endNumber) {
    startNumber = _startNumber;
    endNumber = _endNumber;
}

void CountDownProcess::OnBegin() {
    Begin(*this);
}

void CountDownProcess::Update(float dt) {
    Tick(*this, dt);
}

void CountDownProcess::Pause(bool isPause) {
    if (isPause) {
        startPauseTime = ClockSeconds();
        return;
    }
    if (startPauseTime <= 0.0) return;  // never paused
    pausedDuration = ClockSeconds() - startPauseTime;
    // With current 10 and endNumber 0, a pause of 3 s leaves 7; one of 12 s gives -2, which is
    // raised to 0 and ends the process. Subscribers are not called here.
    const std::int32_t reduced = current - static_cast<std::int32_t>(std::floor(pausedDuration));
    current = std::max(endNumber, reduced);
    if (endNumber >= reduced) SetState(ProcessState::TERMINATED);  // startPauseTime is kept
}

// Unlike Begin, this calls no subscriber, so handing the process back to a pool stays silent.
void CountDownProcess::Reset() {
    timer = 0.0f;
    pausedDuration = 0.0;
    startPauseTime = 0.0;
    current = startNumber;
}

// CountDownProcessPause
// -------------------------------------------------------------------------------------------

CountDownProcessPause::CountDownProcessPause(std::int32_t _startNumber, std::int32_t _endNumber) {
    SetInfo(_startNumber, _endNumber);
}

void CountDownProcessPause::SetInfo(std::int32_t _startNumber, std::int32_t _endNumber) {
    startNumber = _startNumber;
    endNumber = _endNumber;
}

void CountDownProcessPause::OnBegin() {
    Begin(*this);
}

void CountDownProcessPause::Update(float dt) {
    // Returning before Tick keeps timer as it was, so the part of a second already gathered still
    // counts after the pause.
    if (isPause && StopsWhilePaused()) return;
    Tick(*this, dt);
}

void CountDownProcessPause::Reset() {
    timer = 0.0f;
    // Cleared so that a reused process does not start out paused.
    isPause = false;
    current = startNumber;
}

}  // namespace Nimbra::Core::Runtime::Process
