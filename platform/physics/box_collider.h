#pragma once
// A box-shaped collider; `size` is the full edge length on each local axis.

#include "platform/physics/collider.h"

namespace Platform {

class BoxCollider final : public Collider {
public:
    ShapeKind Kind() const override { return ShapeKind::Box; }

    const Vector3& Size() const { return size; }  // world units before scale
    void SetSize(const Vector3& value);

    void VisitFields(FieldVisitor& visitor) override;

private:
    Vector3 size{1.0f};
};

}  // namespace Platform
