#pragma once
// A process that runs for a fixed duration and then ends; TimeUpdated() runs after every update that does not
// end it, and once more from the end step with `t` at the full duration, so the last value is the end value.

#include "core/process/process.h"

namespace Nimbra::Core::Runtime::Process {

class TimedProcess : public Process {
public:
    explicit TimedProcess(float duration);

    // t / duration; 1 for a zero duration.
    float TimePortion() const { return duration > 0.0f ? t / duration : 1.0f; }

    void Update(float dt) override;
    void Pause(bool isPause) override { (void)isPause; }
    void OnBegin() override {}
    void OnTerminate() override;
    virtual void TimeUpdated() {}

    float t = 0.0f;  // seconds elapsed
    float duration;  // seconds
};

}  // namespace Nimbra::Core::Runtime::Process
