#pragma once
// Moves a transform from one position to another (world or local) on the Vector3InterpolateProcess scheme.
// A transform that no longer exists is left alone.

#include "core/process/vector3_interpolate_process.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace Nimbra::Core::Runtime::Process {

class TransformInterpolateProcess : public Vector3InterpolateProcess {
public:
    using Vector3InterpolateProcess::SetInfo;
    virtual void SetInfo(Platform::Transform* _transform, const Platform::Vector3& _fromPos,
                         const Platform::Vector3& _toPos, float _duration, bool _isWorldInterpolate,
                         float _delay = 0.0f, EaseCurve _easeCurve = nullptr,
                         std::function<void()> _onCompletedAction = nullptr);
    // The base computation, then curVector3 becomes the world position (isWorldInterpolate) or the local one.
    void TimeUpdated() override;

    Platform::Ref<Platform::Transform> transform;
    bool isWorldInterpolate = false;
};

}  // namespace Nimbra::Core::Runtime::Process
