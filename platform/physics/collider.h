#pragma once
// Base of the collision shapes: BoxCollider, SphereCollider and CapsuleCollider (one component per shape, so
// game code asks for the kind it needs: `GetComponent<BoxCollider>()`).
//
// A collider takes part in physics while it is active and enabled: OnEnable puts its body in the world,
// OnDisable takes it out at once (contacts, trigger entries and queries stop seeing it immediately). Its body
// kind follows the nearest enabled Rigidbody on its object or above it:
//   - none: a static body; it still follows its transform when moved (a turning door);
//   - a kinematic Rigidbody, or a collider below a Rigidbody's object: a kinematic body following its
//   transform;
//   - a dynamic Rigidbody on the same object: the first such collider is the body, which writes the
//   transform.
// Centre, size and the trigger switch may change at run time: the shape is rebuilt in place and keeps its
// trigger history (moving a trigger's centre away and back makes a new entry, as for any other motion). Scale
// changes of the transform rebuild it too. Moving a collider under another Rigidbody by reparenting takes
// effect when the collider or that Rigidbody is next enabled.

#include <cstdint>

#include "platform/physics/shape_overlap.h"
#include "platform/scene/behaviour.h"

namespace Platform {

class PhysicsWorld;
class Rigidbody;
struct PhysicsBody;

class Collider : public Behaviour {
public:
    Collider() = default;
    ~Collider() override;

    virtual ShapeKind Kind() const = 0;

    // Solid or trigger: a trigger makes no contacts and tells the behaviours of both objects once per entry.
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);

    // Offset of the shape from the object's origin, in the object's local space (scaled with it).
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value);

    // The Rigidbody this collider moves with (own object or the nearest above), null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // True while its body is in a physics world.
    bool InWorld() const { return body != nullptr; }
    // The shape as placed in the world at the last physics step (false when not in the world).
    bool WorldShape(ShapePose& out) const;

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Called by the kinds when a dimension changes: rebuilds the shape of a body in the world.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    Vector3 center{0.0f};
    bool isTrigger = false;
    PhysicsWorld* world = nullptr;  // set while `body` is
    PhysicsBody* body = nullptr;
};

}  // namespace Platform
