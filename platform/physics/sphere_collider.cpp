/*
 * Holds a sphere's radius, visits it after the base collider's fields, and reports only real
 * changes through ShapeChanged.
 */
#include "platform/physics/sphere_collider.h"

namespace Platform {

void SphereCollider::SetRadius(float value) {
    if (radius == value) return;
    radius = value;
    ShapeChanged();
}

void SphereCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("radius", radius);
}

}  // namespace Platform
