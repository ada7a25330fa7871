#pragma once
// A directional light (the sun of a diorama): it shines along its object's forward axis (+Z), with a shadow
// map fitted each frame around the part of the camera's view nearer than `shadowDistance`, and a hemispheric
// ambient term (sky colour on up-facing surfaces, ground colour on down-facing ones) so unlit sides still
// read.

#include "platform/math/math.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/transform.h"

namespace Platform {

class Light : public Behaviour {
public:
    Color color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 1.0f;

    // Ambient.
    Color ambientSky{0.42f, 0.45f, 0.52f, 1.0f};
    Color ambientGround{0.25f, 0.24f, 0.22f, 1.0f};

    // Shadows.
    bool shadows = true;
    float shadowStrength = 0.75f;  // 0: none, 1: only ambient in shadow
    float shadowDistance = 40.0f;  // world units of the view that get shadows
    float shadowBias = 0.002f;     // depth units of the shadow map

    Vector3 Direction() const { return GetTransform()->Forward(); }  // the way the light travels

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace Platform
