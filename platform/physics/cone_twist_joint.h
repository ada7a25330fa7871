#pragma once
// A ball joint with a swing cone and a twist limit, for ragdoll limbs. It sits on a limb object with a
// Rigidbody and ties it to `connectedBody` (or to its place in the world when that is empty) at `anchor`.
//
// The joint is built when both bodies exist (at the start of the next physics step) and rebuilt when either
// is remade; the relative pose at that moment is the rest pose. Bodies it ties do not collide with each
// other.

#include "platform/scene/behaviour.h"

namespace Platform {

class PhysicsWorld;
class Rigidbody;

class ConeTwistJoint final : public Behaviour {
public:
    ConeTwistJoint() = default;
    ~ConeTwistJoint() override;

    Rigidbody* ConnectedBody() const { return connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* value);
    const Vector3& Anchor() const { return anchor; }  // own object's local space
    void SetAnchor(const Vector3& value);
    // Twist axis and the axis the first swing limit turns towards, own object's local space.
    const Vector3& Axis() const { return axis; }
    const Vector3& SwingAxis() const { return swingAxis; }
    void SetAxes(const Vector3& twist, const Vector3& swing);
    // Limits in degrees: half-angles of the swing cone towards and across `swingAxis`, twist either way.
    float Swing1Limit() const { return swing1Limit; }
    float Swing2Limit() const { return swing2Limit; }
    float TwistLimit() const { return twistLimit; }
    void SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);

    // True while the joint holds two bodies (or one body to the world) in a physics world.
    bool IsBuilt() const;

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};
    Vector3 axis{1.0f, 0.0f, 0.0f};
    Vector3 swingAxis{0.0f, 1.0f, 0.0f};
    float swing1Limit = 45.0f;      // degrees
    float swing2Limit = 45.0f;      // degrees
    float twistLimit = 30.0f;       // degrees
    PhysicsWorld* world = nullptr;  // set while enabled in a world
};

}  // namespace Platform
