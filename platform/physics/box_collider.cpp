/*
 * Stores the box's size and calls ShapeChanged only when SetSize receives a different value.
 */
#include "platform/physics/box_collider.h"

namespace Platform {

void BoxCollider::SetSize(const Vector3& value) {
    if (size == value) return;
    size = value;
    ShapeChanged();
}

void BoxCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("size", size);
}

}  // namespace Platform
