/*
 * Turns a transform and lens settings into view and projection matrices, and uses them to take
 * world points to the screen and screen points back to rays. The screen conversions only scale by
 * the pixel size; their viewport counterparts do the matrix work. Enabling and disabling a camera
 * enters it in and removes it from the engine's CameraBrain, which Main() asks for the current
 * camera.
 */
#include "platform/camera/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera_brain.h"
#include "platform/device/screen.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace Platform {

Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return nullptr;
    CameraBrain* brain = engine->FindService<CameraBrain>();
    return brain != nullptr ? brain->MainCamera() : nullptr;
}

Vector2 Camera::MainScreenPoint(const Vector3& world) {
    const Camera* camera = Main();
    if (camera == nullptr) return {-1.0f, -1.0f};
    const Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

void Camera::SetFieldOfView(float degrees) {
    // The projection uses the tangent of half this angle, which is 0 at 0 degrees and unbounded at
    // 180, so both ends are kept out.
    fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // Written as negated comparisons so that NaN is refused too. On refusal both old planes stay
    // in force.
    if (!(nearPlane > 0.0f) || !(farPlane > nearPlane)) {
        Log::Error("Camera: clip planes need 0 < near < far");
        return;
    }
    nearClipPlane = nearPlane;
    farClipPlane = farPlane;
}

float Camera::Aspect() const {
    return Screen::Aspect();
}
int Camera::PixelWidth() const {
    return Screen::Width();
}
int Camera::PixelHeight() const {
    return Screen::Height();
}

Matrix4 Camera::ViewMatrix() const {
    const Transform* t = GetTransform();
    // Only position and rotation go in, so scaling the camera's object does not distort the view.
    Matrix4 rigid = glm::translate(Matrix4(1.0f), t->Position()) * glm::mat4_cast(t->Rotation());
    // The flip comes after the inverse: a point 5 units ahead has z = 5 in the camera's own space
    // and -5 in eye space.
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(rigid);
}

Matrix4 Camera::ProjectionMatrix() const {
    return glm::perspective(fieldOfView * Math::Deg2Rad, Aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 eye = ViewMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix() * eye;
    // Here w equals the distance in front of the camera, so a point level with it would divide by
    // zero. Behind the camera w is negative and x and y come out mirrored; callers can tell by a
    // negative z in the result.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    // Runs the projection backwards: viewport 0.5 becomes 0 in clip space, and depths -1 and 1
    // give the points on the near and far planes. Each needs its own division by w before the two
    // can be subtracted.
    Matrix4 inverse = glm::inverse(ViewProjectionMatrix());
    Vector2 ndc = viewport * 2.0f - 1.0f;
    Vector4 nearPoint = inverse * Vector4(ndc, -1.0f, 1.0f);
    Vector4 farPoint = inverse * Vector4(ndc, 1.0f, 1.0f);
    Vector3 a = Vector3(nearPoint) / nearPoint.w;
    Vector3 b = Vector3(farPoint) / farPoint.w;
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vector2& screenPixel) const {
    return ViewportPointToRay({screenPixel.x / static_cast<float>(PixelWidth()),
                               screenPixel.y / static_cast<float>(PixelHeight())});
}

void Camera::OnEnable() {
    GetSceneObject()->GetEngine()->Service<CameraBrain>().AddCamera(this);
}

// Engine and brain may both be absent here, and then there is no list to leave.
void Camera::OnDisable() {
    if (Engine* engine = GetSceneObject()->GetEngine())
        if (CameraBrain* brain = engine->FindService<CameraBrain>()) brain->RemoveCamera(this);
}

void Camera::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("fieldOfView", fieldOfView);
    visitor.Field("nearClipPlane", nearClipPlane);
    visitor.Field("farClipPlane", farClipPlane);
    visitor.Field("backgroundColor", backgroundColor);
}

}  // namespace Platform
