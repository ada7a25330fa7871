#pragma once
// A sphere-shaped collider; non-uniform scale uses the largest axis.

#include "platform/physics/collider.h"

namespace Platform {

class SphereCollider final : public Collider {
public:
    ShapeKind Kind() const override { return ShapeKind::Sphere; }

    float Radius() const { return radius; }  // world units before scale
    void SetRadius(float value);

    void VisitFields(FieldVisitor& visitor) override;

private:
    float radius = 0.5f;
};

}  // namespace Platform
