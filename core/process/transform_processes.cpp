/*
 * Writes an interpolated vector to a transform as its position or its scale. Both SetInfo methods
 * leave timing, easing and completion to the base class and keep only the target here. The two
 * differ once the target is gone: the position process still computes but writes nothing, while
 * the scale process cancels itself before computing.
 */
#include <utility>

#include "core/process/transform_interpolate_process.h"
#include "core/process/transform_scale_process.h"

namespace Nimbra::Core::Runtime::Process {

void TransformInterpolateProcess::SetInfo(Platform::Transform* _transform, const Platform::Vector3& _fromPos,
                                          const Platform::Vector3& _toPos, float _duration,
                                          bool _isWorldInterpolate, float _delay, EaseCurve _easeCurve,
                                          std::function<void()> _onCompletedAction) {
    Vector3InterpolateProcess::SetInfo(_fromPos, _toPos, _duration, _delay, std::move(_easeCurve),
                                       std::move(_onCompletedAction));
    transform = _transform;
    isWorldInterpolate = _isWorldInterpolate;
}

void TransformInterpolateProcess::TimeUpdated() {
    // Must come first, since it produces the curVector3 written below.
    Vector3InterpolateProcess::TimeUpdated();
    // Looked up on every call, because the transform may be destroyed between updates.
    Platform::Transform* target = transform.Get();
    if (target == nullptr) return;
    if (isWorldInterpolate) {
        target->SetPosition(curVector3);
    } else {
        target->SetLocalPosition(curVector3);
    }
}

void TransformScaleProcess::SetInfo(Platform::Transform* _transform, const Platform::Vector3& _fromScale,
                                    const Platform::Vector3& _toScale, float _duration, float _delay,
                                    EaseCurve _easeCurve, std::function<void()> _onCompletedAction) {
    Vector3InterpolateProcess::SetInfo(_fromScale, _toScale, _duration, _delay, std::move(_easeCurve),
                                       std::move(_onCompletedAction));
    transform = _transform;
}

void TransformScaleProcess::TimeUpdated() {
    Platform::Transform* target = transform.Get();
    if (target == nullptr) {
        // After an update, the manager drops a cancelled process without its end step or
        // callbacks.
        Cancel();
        return;
    }
    Vector3InterpolateProcess::TimeUpdated();
    target->SetLocalScale(curVector3);
}

}  // namespace Nimbra::Core::Runtime::Process
