/*
 * Holds the registered cameras and moves the main one to follow the virtual ones. Update works in
 * a fixed order: refresh all virtual cameras, pick the live one, start or cancel a blend if the
 * pick changed, then write the pose, so that a pose is built from states of the same frame. The
 * lists hold plain pointers, so a camera has to be removed before it is destroyed; removing a
 * virtual camera also clears it from the live and blend slots.
 */
#include "platform/camera/camera_brain.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/time/time.h"

namespace Platform {

CameraBrain::CameraBrain(Engine& owner) : engine(owner) {
    engine.AddSystem(FrameStage::Camera, this);
}

// Leaves the engine's system list, which would otherwise keep a pointer to a dead brain.
CameraBrain::~CameraBrain() {
    engine.RemoveSystem(this);
}

Camera* CameraBrain::MainCamera() const {
    for (Camera* camera : cameras)
        if (camera->CompareTag("MainCamera")) return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

float CameraBrain::EaseInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float CameraBrain::BlendProgress() const {
    // The duration test also keeps the division below from dividing by zero.
    if (!blending || blendDuration <= 0.0f) return 1.0f;
    return EaseInOut(blendElapsed / blendDuration);
}

void CameraBrain::Step(FrameStage stage) {
    if (stage == FrameStage::Camera) Update(Time::DeltaTime());
}

VirtualCamera* CameraBrain::PickLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : virtuals) {
        // With priorities 10 and 10 and stamps 1 and 2, the camera stamped 2 wins.
        if (best == nullptr || v->Priority() > best->Priority() ||
            (v->Priority() == best->Priority() && v->ActivationStamp() > best->ActivationStamp()))
            best = v;
    }
    return best;
}

CameraState CameraBrain::CurrentPose(const Camera& camera) const {
    const Transform* t = camera.GetTransform();
    return {t->Position(), t->Rotation(), camera.FieldOfView()};
}

void CameraBrain::Apply(Camera& camera, const CameraState& pose) {
    camera.GetTransform()->SetPositionAndRotation(pose.position, pose.rotation);
    camera.SetFieldOfView(pose.fieldOfView);
}

void CameraBrain::Update(float deltaTime) {
    // Cameras that are not live are updated as well, so an outgoing one keeps moving during a
    // blend and a new pick is already current.
    for (VirtualCamera* v : virtuals) v->UpdateState(deltaTime);

    Camera* camera = MainCamera();
    VirtualCamera* next = PickLive();
    if (next != live) {
        // hadLive stays true once set, so a virtual camera that arrives after a gap with none
        // blends from where the main camera was left.
        if (next != nullptr && hadLive && defaultBlend > 0.0f && camera != nullptr) {
            // An interrupted blend, or an outgoing camera that is gone, starts from where the camera is now.
            blendFrom = (!blending && live != nullptr) ? live : nullptr;
            if (blendFrom == nullptr) blendSnapshot = CurrentPose(*camera);
            blending = true;
            blendElapsed = 0.0f;
            blendDuration = defaultBlend;
        } else {
            blending = false;
        }
        // Assigned only now, because the blend start above needs the outgoing camera.
        live = next;
        if (next != nullptr) hadLive = true;
    }
    if (live == nullptr || camera == nullptr) return;

    if (!blending) {
        Apply(*camera, live->State());
        return;
    }
    // Time is added before the weight is taken, so the first frame already moves a little: 1/60 s
    // of a 2 s blend gives a weight of about 0.0002.
    blendElapsed += deltaTime;
    const CameraState& from = blendFrom != nullptr ? blendFrom->State() : blendSnapshot;
    const CameraState& to = live->State();
    float w = BlendProgress();
    CameraState pose;
    pose.position = glm::mix(from.position, to.position, w);
    pose.rotation = glm::slerp(from.rotation, to.rotation, w);
    pose.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * w;
    Apply(*camera, pose);
    // At this point the weight was clamped to 1, so the pose just applied is exactly the target's.
    if (blendElapsed >= blendDuration) {
        blending = false;
        blendFrom = nullptr;
    }
}

void CameraBrain::AddCamera(Camera* camera) {
    // A camera registered twice keeps its first place, which matters because the order decides the
    // fallback in MainCamera().
    if (std::find(cameras.begin(), cameras.end(), camera) == cameras.end()) cameras.push_back(camera);
}

void CameraBrain::RemoveCamera(Camera* camera) {
    std::erase(cameras, camera);
}

void CameraBrain::AddVirtualCamera(VirtualCamera* camera) {
    if (std::find(virtuals.begin(), virtuals.end(), camera) == virtuals.end()) virtuals.push_back(camera);
}

void CameraBrain::RemoveVirtualCamera(VirtualCamera* camera) {
    std::erase(virtuals, camera);
    if (blendFrom == camera) {
        if (Camera* main = MainCamera()) blendSnapshot = CurrentPose(*main);
        blendFrom = nullptr;
    }
    // With live cleared, the next Update treats whatever it picks as a change, even this same
    // camera enabled again.
    if (live == camera) live = nullptr;
}

}  // namespace Platform
