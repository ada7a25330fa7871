/*
 * Turns a camera position, a half-height and an aspect ratio into a world-space rectangle; the two
 * shorter overloads only look up those inputs and end in the last one.
 */
#include "core/tutorial/camera_tools.h"

#include "platform/scene/transform.h"

namespace Nimbra::Core::Runtime::Utils {

Platform::UiRect CameraTools::GetScreenRect(float orthographicSize) {
    const Platform::Camera* main = Platform::Camera::Main();
    return main != nullptr ? GetScreenRect(*main, orthographicSize) : Platform::UiRect{};
}

Platform::UiRect CameraTools::GetScreenRect(const Platform::Camera& cam, float orthographicSize) {
    return GetScreenRect(cam.GetTransform()->Position(), orthographicSize, cam.Aspect());
}

Platform::UiRect CameraTools::GetScreenRect(const Platform::Vector3& cameraPosition, float orthographicSize,
                                            float aspect) {
    const float height = 2.0f * orthographicSize;
    const float width = height * aspect;
    // The rectangle is stored from its lower-left corner: position (10, 5), size 5 and aspect 2
    // give x 0, y 0, width 20, height 10.
    return {cameraPosition.x - width / 2.0f, cameraPosition.y - height / 2.0f, width, height};
}

}  // namespace Nimbra::Core::Runtime::Utils
