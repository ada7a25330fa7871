#pragma once
// The clock of processes that wait out a delay and then run for a duration, on their own fields. Each update
// adds dt to t; while delaying, the update where t reaches the delay restarts t at 0 and changes no value.
// After that each update runs `running` (the values move), until t reaches the duration: then `finished`.

namespace Nimbra::Core::Runtime::Process {

template <class Running, class Finished>
void StepDelayed(float& t, bool& isDelaying, float delay, float duration, float dt, Running&& running,
                 Finished&& finished) {
    t += dt;
    if (isDelaying) {
        if (t >= delay) {
            t = 0.0f;
            isDelaying = false;
        }
        return;
    }
    if (t >= duration)
        finished();
    else
        running();
}

}  // namespace Nimbra::Core::Runtime::Process
