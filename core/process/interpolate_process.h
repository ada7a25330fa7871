#pragma once
// A value that goes in a straight line from a start value to an end value over the duration.

#include "core/process/timed_process.h"

namespace Nimbra::Core::Runtime::Process {

class InterpolateProcess : public TimedProcess {
public:
    InterpolateProcess(float seconds, float from, float to)
        : TimedProcess(seconds), startValue(from), difference(to - from) {}

    // startValue + difference * (t / duration): the end value once the process has ended.
    float CurrentValue() const { return startValue + difference * TimePortion(); }

    float startValue;
    float difference;  // end value minus start value
};

}  // namespace Nimbra::Core::Runtime::Process
