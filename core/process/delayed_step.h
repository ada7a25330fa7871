#pragma once
// The clock of processes that wait out a delay and then run for a duration, on their own fields. Each call
// adds dt to t; while delaying, the call where t reaches the delay restarts t at 0 and changes no value.

namespace Nimbra::Core::Runtime::Process {

enum class DelayedStep { Delaying, Running, Finished };

inline DelayedStep StepDelayed(float& t, bool& isDelaying, float delay, float duration, float dt) {
    t += dt;
    if (isDelaying) {
        if (t >= delay) {
            t = 0.0f;
            isDelaying = false;
        }
        return DelayedStep::Delaying;
    }
    return t >= duration ? DelayedStep::Finished : DelayedStep::Running;
}

}  // namespace Nimbra::Core::Runtime::Process
