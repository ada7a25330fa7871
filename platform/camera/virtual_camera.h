#pragma once
// A virtual camera: a wish for where the real camera should be. The camera brain puts the main camera on the
// live virtual camera (the enabled one of highest priority) and blends when that changes.
//
// Body: with a follow target, the wished position is the target's world position + `followOffset` (world
// axes), reached through per-axis damping; without one, it is the virtual camera's own position.
// Aim: with a look-at target, the rotation faces it; otherwise it is the virtual camera's own world rotation
// (e.g. local Euler (60, 0, 0) to pitch down). Lens: `fieldOfView`.
//
// Damping: `damping` holds, per world axis, the seconds the body takes to close 99% of a gap to the wished
// position (0: no lag). It is exponential in time, so it does not depend on the frame rate. The first update
// after the virtual camera is enabled, and Snap(), jump straight to the wished position.

#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace Platform {

struct CameraState {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // degrees
};

class VirtualCamera : public Behaviour {
public:
    static constexpr int DefaultPriority = 10;

    // Priority: the brain follows the highest; ties go to the most recently enabled.
    int Priority() const { return priority; }
    void SetPriority(int value) { priority = value; }

    // Targets.
    Transform* Follow() const { return follow.Get(); }
    void SetFollow(Transform* target) { follow = target; }
    Transform* LookAt() const { return lookAt.Get(); }
    void SetLookAt(Transform* target) { lookAt = target; }

    Vector3 followOffset{0.0f, 8.0f, -6.0f};  // world units from the follow target
    Vector3 damping{1.0f, 1.0f, 1.0f};        // seconds to close 99% of a gap, per world axis
    float fieldOfView = 60.0f;                // vertical, degrees

    // The state of this frame's update (the brain runs it); IsLive: the brain's current choice.
    const CameraState& State() const { return state; }
    bool IsLive() const;
    void Snap() { snapNext = true; }
    std::uint64_t ActivationStamp() const { return activationStamp; }  // larger: enabled more recently

    // Brain side: advance the body and the aim by `deltaTime` scaled seconds.
    void UpdateState(float deltaTime);
    // The wished position before damping.
    Vector3 DesiredPosition() const;

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    int priority = DefaultPriority;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    CameraState state;
    bool snapNext = true;
    std::uint64_t activationStamp = 0;
};

}  // namespace Platform
