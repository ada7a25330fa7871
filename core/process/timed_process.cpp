/*
 * Adds up time until the duration is reached; the end step then pins t, so an overshoot never
 * reaches TimeUpdated.
 */
#include "core/process/timed_process.h"

namespace Nimbra::Core::Runtime::Process {

TimedProcess::TimedProcess(float seconds) : duration(seconds) {}

void TimedProcess::Update(float dt) {
    t += dt;
    if (t >= duration) {
        SetState(ProcessState::TERMINATED);
    } else {
        TimeUpdated();
    }
}

void TimedProcess::OnTerminate() {
    t = duration;
    TimeUpdated();
}

}  // namespace Nimbra::Core::Runtime::Process
