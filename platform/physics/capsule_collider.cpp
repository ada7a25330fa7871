/*
 * Setters for a capsule's dimensions, each storing a changed value and then asking the base class
 * for a shape rebuild, which does nothing while the collider is outside a world.
 */
#include "platform/physics/capsule_collider.h"

#include <string>

#include "platform/log/log.h"

namespace Platform {

void CapsuleCollider::SetRadius(float value) {
    if (radius == value) return;
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (height == value) return;
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // A rejected axis leaves the old direction and shape in place: 3 logs an error and changes
    // nothing.
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider: direction " + std::to_string(axis) + " is not an axis (0 x, 1 y, 2 z)");
        return;
    }
    if (direction == axis) return;
    direction = axis;
    ShapeChanged();
}

void CapsuleCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("radius", radius);
    visitor.Field("height", height);
    visitor.Field("direction", direction);
}

}  // namespace Platform
