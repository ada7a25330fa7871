/*
 * Keeps a body's settings and passes changes, velocities and forces on to Bullet. Setters store
 * the value first and then notify the PhysicsWorld, which happens only while `world` is set;
 * without it the stored fields simply wait. Velocities and forces skip that route and go straight
 * to the btRigidBody, which Dynamic() yields only for a body in the dynamic role. Enabling and
 * disabling register the component with the world service and withdraw it.
 */
#include "platform/physics/rigidbody.h"

#include <string>

#include "platform/log/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace Platform {

namespace {
// Null for a missing body as well as for a non-dynamic one, so callers need a single check before
// touching Bullet.
btRigidBody* Dynamic(PhysicsBody* body) {
    return body != nullptr && body->role == BodyRole::Dynamic ? body->rigid.get() : nullptr;
}
}  // namespace

Rigidbody::~Rigidbody() {
    // The second argument tells destruction (true) from plain disabling (false, in OnDisable).
    if (world != nullptr) world->Internal().RigidbodyDisabled(*this, true);
}

void Rigidbody::OnEnable() {
    if (auto* found = GetSceneObject()->GetEngine()->FindService<PhysicsWorld>())
        found->Internal().RigidbodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    if (world != nullptr) world->Internal().RigidbodyDisabled(*this, false);
}

void Rigidbody::SetMass(float value) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives; the
    // old mass then stays.
    if (!(value > 0.0f)) {
        Log::Error("Rigidbody: mass " + std::to_string(value) + " must be above 0");
        return;
    }
    mass = value;
    SettingsChanged();
}

void Rigidbody::SetDrag(float value) {
    // Negative values and NaN both fail the comparison and become 0.
    drag = value > 0.0f ? value : 0.0f;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag = value > 0.0f ? value : 0.0f;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    SettingsChanged();
}

void Rigidbody::SetDetectCollisions(bool value) {
    detectCollisions = value;
    SettingsChanged();
}

void Rigidbody::SetFreezeRotation(bool value) {
    freezeRotation = value;
    SettingsChanged();
}

void Rigidbody::SetKinematic(bool value) {
    // An unchanged value must not set off a role change in the world.
    if (isKinematic == value) return;
    isKinematic = value;
    RoleChanged();
}

void Rigidbody::SettingsChanged() {
    if (world != nullptr) world->Internal().RigidbodySettingsChanged(*this);
}

void Rigidbody::RoleChanged() {
    if (world != nullptr) world->Internal().RigidbodyRoleChanged(*this);
}

// A dynamic body's velocity changes with the simulation, so Bullet's value wins; otherwise the
// last value set is returned.
Vector3 Rigidbody::Velocity() const {
    if (const btRigidBody* rigid = Dynamic(body)) return FromBt(rigid->getLinearVelocity());
    return velocity;
}

void Rigidbody::SetVelocity(const Vector3& value) {
    velocity = value;
    if (btRigidBody* rigid = Dynamic(body)) {
        rigid->setLinearVelocity(ToBt(value));
        // Bullet does not move a sleeping body, and setting a velocity does not wake it.
        rigid->activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (const btRigidBody* rigid = Dynamic(body)) return FromBt(rigid->getAngularVelocity());
    return angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    angularVelocity = value;
    if (btRigidBody* rigid = Dynamic(body)) {
        rigid->setAngularVelocity(ToBt(value));
        rigid->activate(true);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* rigid = Dynamic(body);
    if (rigid == nullptr) return;  // kinematic or without a body: forces do not move it
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rigid->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies force by inverse mass, so dividing here cancels the mass: for mass
            // 2 and acceleration 3, 3 / 0.5 = 6 is applied, which gives 3 again.
            rigid->applyCentralForce(f / rigid->getInvMass());
            break;
        case ForceMode::Impulse:
            rigid->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // applyCentralImpulse applies the linear factor itself; setLinearVelocity does not, so
            // locked axes are masked here.
            rigid->setLinearVelocity(rigid->getLinearVelocity() + f * rigid->getLinearFactor());
            break;
    }
    rigid->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* rigid = Dynamic(body);
    if (rigid == nullptr || freezeRotation) return;
    const btVector3 t = ToBt(torque);
    const btMatrix3x3& inverseInertia = rigid->getInvInertiaTensorWorld();
    switch (mode) {
        case ForceMode::Force:
            rigid->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Inverting the inverse inertia gives the world inertia tensor; the torque I * a then
            // yields angular acceleration a, whatever the shape or mass.
            rigid->applyTorque(inverseInertia.inverse() * t);
            break;
        case ForceMode::Impulse:
            rigid->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rigid->setAngularVelocity(rigid->getAngularVelocity() + t);
            break;
    }
    rigid->activate(true);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* rigid = Dynamic(body);
    // False without a dynamic body, so a false result does not prove that one is being simulated.
    return rigid != nullptr && !rigid->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* rigid = Dynamic(body)) rigid->activate(true);
}

void Rigidbody::VisitFields(FieldVisitor& visitor) {
    // Only settings are visited after the base fields; velocities and the world and body pointers
    // are runtime state.
    Behaviour::VisitFields(visitor);
    visitor.Field("mass", mass);
    visitor.Field("drag", drag);
    visitor.Field("angularDrag", angularDrag);
    visitor.Field("useGravity", useGravity);
    visitor.Field("isKinematic", isKinematic);
    visitor.Field("detectCollisions", detectCollisions);
    visitor.Field("freezeRotation", freezeRotation);
}

}  // namespace Platform
