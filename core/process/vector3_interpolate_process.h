#pragma once
// A vector that goes from one value to another over a duration, after an optional delay, through an optional
// easing curve. Reusable from a MemoryPool: SetInfo sets it up again (and empties its attached list), Reset
// rewinds it.
//
// Update: t grows by dt. While delaying, the frame where t reaches the delay restarts t at 0 and changes no
// value. After that, the process ends once t reaches the duration (the end step applies the exact end value
// and then runs onCompletedAction); before that every update computes curVector3.

#include <functional>

#include "core/pool/i_poolable.h"
#include "core/process/ease_curve.h"
#include "core/process/process.h"
#include "platform/math/math.h"

namespace Nimbra::Core::Runtime::Process {

class Vector3InterpolateProcess : public Process, public Pool::IPoolable {
public:
    Vector3InterpolateProcess() = default;

    void Update(float dt) override;
    void Pause(bool isPause) override { (void)isPause; }
    void OnBegin() override { t = 0.0f; }
    void OnTerminate() override;

    void Reset() override { t = 0.0f; }
    virtual void SetInfo(const Platform::Vector3& _fromVector3, const Platform::Vector3& _toVector3,
                         float _duration, float _delay = 0.0f, EaseCurve _easeCurve = nullptr,
                         std::function<void()> _onCompletedAction = nullptr);
    // curVector3 = from + (to - from) * factor, factor = t / duration through the curve, unclamped.
    virtual void TimeUpdated();

    Platform::Vector3 fromVector3{0.0f};
    Platform::Vector3 toVector3{0.0f};
    float t = 0.0f;         // seconds
    float duration = 0.0f;  // seconds
    float delay = 0.0f;     // seconds
    bool isDelaying = false;
    std::function<void()> onCompletedAction;
    EaseCurve easeCurve;
    Platform::Vector3 curVector3{0.0f};
};

}  // namespace Nimbra::Core::Runtime::Process
