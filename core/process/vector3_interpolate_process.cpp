/*
 * Blends between two vectors by elapsed time. Update leaves the timing to StepDelayed and hands it
 * two callbacks, one to recompute the value and one to end the process.
 */
#include "core/process/vector3_interpolate_process.h"

#include <utility>

#include "core/process/delayed_step.h"

namespace Nimbra::Core::Runtime::Process {

void Vector3InterpolateProcess::SetInfo(const Platform::Vector3& _fromVector3,
                                        const Platform::Vector3& _toVector3, float _duration, float _delay,
                                        EaseCurve _easeCurve, std::function<void()> _onCompletedAction) {
    fromVector3 = _fromVector3;
    toVector3 = _toVector3;
    duration = _duration;
    delay = _delay;
    easeCurve = std::move(_easeCurve);
    onCompletedAction = std::move(_onCompletedAction);
    isDelaying = _delay > 0.0f;
    Attached().clear();
}

void Vector3InterpolateProcess::Update(float dt) {
    StepDelayed(
        t, isDelaying, delay, duration, dt, [this] { TimeUpdated(); },
        [this] { SetState(ProcessState::TERMINATED); });
}

void Vector3InterpolateProcess::TimeUpdated() {
    // A duration of zero or less gives factor 1 instead of a division by zero. With t 0.5 and
    // duration 2 the factor is 0.25.
    float factor = duration > 0.0f ? t / duration : 1.0f;
    if (easeCurve) factor = easeCurve(factor);
    curVector3 = fromVector3 + (toVector3 - fromVector3) * factor;
}

void Vector3InterpolateProcess::OnTerminate() {
    // Pinning t removes any overshoot before the last TimeUpdated.
    t = duration;
    TimeUpdated();
    if (onCompletedAction) onCompletedAction();
}

}  // namespace Nimbra::Core::Runtime::Process
