#pragma once
// Moves a transform in a straight line between two world positions at a constant speed, ending on arrival.
// (The class name is spelled this way.) A transform that no longer exists is left alone.

#include "core/process/process.h"
#include "platform/math/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace Nimbra::Core::Runtime::Process {

class TranformInterpolateProcess : public Process {
public:
    TranformInterpolateProcess() = default;
    void SetInfo(Platform::Transform* _transform, const Platform::Vector3& _startPosition,
                 const Platform::Vector3& _endPosition, float _speed);

    // timer += dt; the covered fraction of the journey places the transform (clamped to [0, 1]); ends at 1.
    void Update(float dt) override;
    void Pause(bool isPause) override { (void)isPause; }
    void OnBegin() override {}
    void OnTerminate() override {}

    // Never written: always zero.
    const Platform::Vector3& CurrentPosition() const { return currentPosition; }

    Platform::Ref<Platform::Transform> movetransform;
    Platform::Vector3 startPos{0.0f};
    Platform::Vector3 endPos{0.0f};
    float speed = 0.0f;  // units per second
    float timer = 0.0f;  // seconds
    float journeyLength = 0.0f;
    float distCovered = 0.0f;
    float fracJourney = 0.0f;

private:
    Platform::Vector3 currentPosition{0.0f};
};

}  // namespace Nimbra::Core::Runtime::Process
