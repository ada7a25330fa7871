#pragma once
// Moves a transform along world x at a constant speed; y and z stay where they were when the process was
// made. Ends within 0.2 units of the end and snaps to it. A transform that no longer exists is left alone.

#include "core/process/linear_interpolate_process.h"
#include "platform/math/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace Nimbra::Core::Runtime::Process {

class TransformMoveXProcess : public LinearInterpolateProcess {
public:
    TransformMoveXProcess(Platform::Transform* transform, float start, float end, float speed);

    // New start and end; the speed keeps its size and points from start to end.
    void SetInfo(float _start, float _end);
    // Starts again from where the transform is now: start = Current = its world x.
    void Reset();
    // curPos.x = Current, written as the world position; subscribers are not called.
    void TimedUpdate() override;

    Platform::Ref<Platform::Transform> transform;
    Platform::Vector3 curPos{0.0f};  // world position written to the transform
};

}  // namespace Nimbra::Core::Runtime::Process
