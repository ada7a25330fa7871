#pragma once
// Scales a transform (its local scale) on the Vector3InterpolateProcess scheme; cancels itself once the
// transform no longer exists.

#include "core/process/vector3_interpolate_process.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace Nimbra::Core::Runtime::Process {

class TransformScaleProcess : public Vector3InterpolateProcess {
public:
    using Vector3InterpolateProcess::SetInfo;
    virtual void SetInfo(Platform::Transform* _transform, const Platform::Vector3& _fromScale,
                         const Platform::Vector3& _toScale, float _duration, float _delay = 0.0f,
                         EaseCurve _easeCurve = nullptr, std::function<void()> _onCompletedAction = nullptr);
    void TimeUpdated() override;

    Platform::Ref<Platform::Transform> transform;
};

}  // namespace Nimbra::Core::Runtime::Process
