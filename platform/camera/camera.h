#pragma once
// The real camera: a perspective view from its object's transform (+Z forward, +Y up) onto the whole screen.
// Screen points are pixels from the bottom-left corner (Screen); viewport points run from (0, 0) at the
// bottom-left to (1, 1) at the top-right, with z the distance in front of the camera in world units.

#include "platform/math/math.h"
#include "platform/physics/ray.h"
#include "platform/scene/behaviour.h"

namespace Platform {

class Camera : public Behaviour {
public:
    // The camera the game looks through: the first enabled camera tagged "MainCamera", else the first enabled
    // camera; null when the current engine has none.
    static Camera* Main();
    // Screen pixels of a world point through the main camera of the moment (what scripted world points of a
    // replay are played as); off screen at (-1, -1) while there is no main camera.
    static Vector2 MainScreenPoint(const Vector3& world);

    // Lens.
    float FieldOfView() const { return fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return nearClipPlane; }  // world units
    float FarClipPlane() const { return farClipPlane; }    // world units
    void SetClipPlanes(float nearPlane, float farPlane);
    float Aspect() const;  // width / height of the screen
    int PixelWidth() const;
    int PixelHeight() const;

    // Matrices. The view looks down -Z of eye space (GL convention); world +Z forward maps to eye -Z.
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;  // depth to [-1, 1]
    Matrix4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // Conversions.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;  // pixels, z in world units in front
    Ray ViewportPointToRay(const Vector2& viewport) const;
    Ray ScreenPointToRay(const Vector2& screenPixel) const;  // origin on the near plane

    Color backgroundColor{0.55f, 0.72f, 0.86f, 1.0f};

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    float fieldOfView = 60.0f;     // degrees
    float nearClipPlane = 0.3f;    // world units
    float farClipPlane = 1000.0f;  // world units
};

}  // namespace Platform
