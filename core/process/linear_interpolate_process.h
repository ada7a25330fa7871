#pragma once
// A value that moves from start towards end at a constant signed speed until it is within epsilon of end,
// then snaps to end. The caller gives the speed the sign that leads to end; a wrong sign never ends.

#include <functional>

#include "core/process/callback_list.h"
#include "core/process/process.h"

namespace Nimbra::Core::Runtime::Process {

class LinearInterpolateProcess : public Process {
public:
    using OnTimeUpdate = std::function<void(float _current)>;

    LinearInterpolateProcess(float start, float end, float speed, float _epsilon);

    void Update(float dt) override;
    void Pause(bool isPause) override { (void)isPause; }
    void OnBegin() override {}
    void OnTerminate() override;
    // Tells the subscribers the current value.
    virtual void TimedUpdate() { TimeUpdateCallback.Invoke(current); }

    float Current() const { return current; }
    void SetCurrent(float value) { current = value; }

    CallbackList<float> TimeUpdateCallback;
    float start;
    float end;
    float speed;    // units per second, signed
    float epsilon;  // units

protected:
    float current;
};

}  // namespace Nimbra::Core::Runtime::Process
