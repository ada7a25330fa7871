/*
 * Works out where a virtual camera stands and looks, step by step. OnEnable registers the camera
 * with the engine's brain and OnDisable takes it out; in between, UpdateState damps the position
 * towards DesiredPosition, then sets the rotation and field of view. The position comes first
 * because the aim is measured from the damped position, not the wished one.
 */
#include "platform/camera/virtual_camera.h"

#include <cmath>

#include "platform/camera/camera_brain.h"
#include "platform/scene/engine.h"

namespace Platform {

namespace {

// The share of a gap closed in `deltaTime` when 99% of it closes in `seconds`.
float DampFactor(float deltaTime, float seconds) {
    // Zero damping wins over zero time: the gap closes whole even when no time has passed.
    if (seconds <= 0.0f || deltaTime <= 0.0f) return seconds <= 0.0f ? 1.0f : 0.0f;
    // For seconds = 1, a step of 0.5 leaves 0.01^0.5 = 0.1 of the gap; two such steps leave 0.01,
    // the same as one step of 1.
    return 1.0f - std::pow(0.01f, deltaTime / seconds);
}

}  // namespace

bool VirtualCamera::IsLive() const {
    Engine* engine = GetSceneObject()->GetEngine();
    CameraBrain* brain = engine ? engine->FindService<CameraBrain>() : nullptr;
    return brain != nullptr && brain->LiveCamera() == this;
}

Vector3 VirtualCamera::DesiredPosition() const {
    if (const Transform* target = follow.Get()) return target->Position() + followOffset;
    return GetTransform()->Position();
}

void VirtualCamera::UpdateState(float deltaTime) {
    Transform* own = GetTransform();
    Vector3 desired = DesiredPosition();
    if (snapNext || follow.Get() == nullptr) {
        state.position = desired;
        snapNext = false;
    } else {
        for (int axis = 0; axis < 3; ++axis)
            state.position[axis] +=
                (desired[axis] - state.position[axis]) * DampFactor(deltaTime, damping[axis]);
    }
    // Without a follow target the transform is the source of the position, so it is only read.
    if (follow.Get() != nullptr) own->SetPosition(state.position);

    if (const Transform* target = lookAt.Get()) {
        Vector3 toward = target->Position() - state.position;
        // Closer than 1e-5 units there is no usable direction to face, so the camera keeps its own
        // rotation.
        state.rotation = glm::dot(toward, toward) > 1e-10f ? Math::LookRotation(toward) : own->Rotation();
    } else {
        state.rotation = own->Rotation();
    }
    state.fieldOfView = fieldOfView;
}

void VirtualCamera::OnEnable() {
    snapNext = true;
    CameraBrain& brain = GetSceneObject()->GetEngine()->Service<CameraBrain>();
    activationStamp = brain.NextActivationStamp();
    brain.AddVirtualCamera(this);
}

void VirtualCamera::OnDisable() {
    if (Engine* engine = GetSceneObject()->GetEngine())
        if (CameraBrain* brain = engine->FindService<CameraBrain>()) brain->RemoveVirtualCamera(this);
}

void VirtualCamera::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("priority", priority);
    visitor.Field("follow", follow);
    visitor.Field("lookAt", lookAt);
    visitor.Field("followOffset", followOffset);
    visitor.Field("damping", damping);
    visitor.Field("fieldOfView", fieldOfView);
}

}  // namespace Platform
