#pragma once
// A rigid body: gives the colliders of its object (and those below it) mass and motion.
//
// Dynamic (not kinematic): the first collider on the same object is the body; physics moves it and writes its
// pose to the transform after each step; setting the transform teleports it. Kinematic: its colliders follow
// the transform (agents and animation move them) and push dynamic bodies. A Rigidbody without a collider on
// its object does not move; a disabled Rigidbody counts as absent.
//
// Collision detection off: its colliders make no contacts and no trigger entries (they stay visible to ray
// casts and sensors). Settings may change at any time; velocity set before the body exists is kept for it.

#include <cstdint>

#include "platform/scene/behaviour.h"

namespace Platform {

class Collider;
class PhysicsWorld;
struct PhysicsBody;

enum class ForceMode : std::uint8_t {
    Force,           // newtons, spread over the next physics step
    Acceleration,    // world units per second squared over the next step, whatever the mass
    Impulse,         // an instant change of momentum (newton seconds)
    VelocityChange,  // an instant change of velocity, whatever the mass
};

class Rigidbody final : public Behaviour {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // Settings.
    float Mass() const { return mass; }  // kilograms, > 0
    void SetMass(float value);
    float Drag() const { return drag; }  // per second: velocity falls as exp(-drag t)
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }  // per second
    void SetAngularDrag(float value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value);
    bool DetectCollisions() const { return detectCollisions; }
    void SetDetectCollisions(bool value);
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool value);

    // Motion (world space). Kinematic bodies report what was last set.
    Vector3 Velocity() const;  // world units per second
    void SetVelocity(const Vector3& value);
    Vector3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& value);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddImpulse(const Vector3& impulse) { AddForce(impulse, ForceMode::Impulse); }
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

    // The body physics simulates for this Rigidbody, null while it has none.
    bool HasBody() const { return body != nullptr; }

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void SettingsChanged();
    void RoleChanged();

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool detectCollisions = true;
    bool freezeRotation = false;
    Vector3 velocity{0.0f};
    Vector3 angularVelocity{0.0f};

    PhysicsWorld* world = nullptr;  // set while `body` is
    PhysicsBody* body = nullptr;    // the primary collider's body
};

}  // namespace Platform
