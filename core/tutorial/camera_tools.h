#pragma once
// The world-space rectangle an orthographic view sees. The engine's camera has no orthographic mode yet, so
// the view's half-height (its orthographic size) is given by the caller.

#include "platform/camera/camera.h"
#include "platform/ui/ui_rect.h"

namespace Nimbra::Core::Runtime::Utils {

class CameraTools {
public:
    // Of the main camera; an empty rectangle when there is none.
    static Platform::UiRect GetScreenRect(float orthographicSize);
    // Height 2 x orthographicSize, width height x aspect, centred on the camera's x and y (world units).
    static Platform::UiRect GetScreenRect(const Platform::Camera& cam, float orthographicSize);
    static Platform::UiRect GetScreenRect(const Platform::Vector3& cameraPosition, float orthographicSize,
                                          float aspect);
};

}  // namespace Nimbra::Core::Runtime::Utils
