#pragma once
// The camera brain: once per frame, after late updates (FrameStage::Camera), it updates every enabled virtual
// camera, picks the live one — highest priority, ties to the most recently enabled — and puts the main camera
// on it: position, rotation and field of view.
//
// Blends: when the live virtual camera changes, the main camera blends from where it was to the new one over
// `DefaultBlend()` seconds (2 by default) with an ease-in-out curve, w = t²(3 − 2t) of the elapsed share t.
// While the outgoing virtual camera stays enabled the blend starts from its moving state; when it is gone, or
// when a new change interrupts a blend, it starts from a snapshot of the camera's pose at that moment. The
// first live camera ever, and a blend time of 0, cut. Blends run on scaled time. With no live virtual camera
// the main camera is left where it is.
//
// The brain is also the registry of cameras behind Camera::Main().

#include <cstdint>
#include <vector>

#include "platform/camera/virtual_camera.h"
#include "platform/scene/engine.h"

namespace Platform {

class Camera;

class CameraBrain final : public EngineService, public FrameSystem {
public:
    explicit CameraBrain(Engine& engine);
    ~CameraBrain() override;

    // Cameras.
    Camera* MainCamera() const;
    VirtualCamera* LiveCamera() const { return live; }

    // Blending.
    float DefaultBlend() const { return defaultBlend; }  // seconds
    void SetDefaultBlend(float seconds) { defaultBlend = seconds < 0.0f ? 0.0f : seconds; }
    bool IsBlending() const { return blending; }
    float BlendProgress() const;  // eased weight of the incoming camera, 1 when not blending
    static float EaseInOut(float t);

    // Runs the brain now (FrameStage::Camera does it every frame).
    void Step(FrameStage stage) override;
    void Update(float deltaTime);

    // Registration from the components' enable and disable hooks.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddVirtualCamera(VirtualCamera* camera);
    void RemoveVirtualCamera(VirtualCamera* camera);
    std::uint64_t NextActivationStamp() { return ++stamps; }

private:
    VirtualCamera* PickLive() const;
    CameraState CurrentPose(const Camera& camera) const;
    void Apply(Camera& camera, const CameraState& pose);

    Engine& engine;
    std::vector<Camera*> cameras;          // enabled, in enable order
    std::vector<VirtualCamera*> virtuals;  // enabled
    VirtualCamera* live = nullptr;
    bool hadLive = false;

    // The blend in progress.
    bool blending = false;
    float blendElapsed = 0.0f;           // seconds
    float blendDuration = 0.0f;          // seconds
    VirtualCamera* blendFrom = nullptr;  // the outgoing camera while it stays enabled
    CameraState blendSnapshot;
    float defaultBlend = 2.0f;  // seconds
    std::uint64_t stamps = 0;
};

}  // namespace Platform
