#pragma once
// A capsule-shaped collider: a segment along one local axis swept by a sphere. `height` is the full length,
// caps included; a height below twice the radius gives a sphere.

#include "platform/physics/collider.h"

namespace Platform {

class CapsuleCollider final : public Collider {
public:
    ShapeKind Kind() const override { return ShapeKind::Capsule; }

    float Radius() const { return radius; }  // world units before scale
    void SetRadius(float value);
    float Height() const { return height; }  // world units before scale, caps included
    void SetHeight(float value);
    int Direction() const { return direction; }  // local axis: 0 x, 1 y, 2 z
    void SetDirection(int axis);

    void VisitFields(FieldVisitor& visitor) override;

private:
    float radius = 0.5f;
    float height = 2.0f;
    std::int32_t direction = 1;
};

}  // namespace Platform
