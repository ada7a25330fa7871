#pragma once
// The level's camera set-up: the pre-battle virtual camera that follows the squad's lead hero, the confetti
// played when the boss dies, and the point high above the scene from which the sky fireball is launched.
// The camera brain blends the main camera to the live virtual camera; this component only changes the
// pre-battle camera's priority, follow target and framing.

#include "game/vocabulary/used_booster_event.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace Trailblade {

class CameraController : public Platform::Behaviour {
public:
    static constexpr int PriorityLive = 11;   // the pre-battle camera leads
    static constexpr int PriorityYield = 10;  // the virtual camera system's default, kept by the others

    void Start() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // Bus: a Fireball booster launches one sky fireball from `posSpawnFireball`; other boosters are not ours.
    void UsedBoosterCallback(const UsedBoosterEvent& e);

    void SetTarget(Platform::Transform* target);  // the pre-battle camera follows `target`
    void PlayConfestiFx();                        // children included
    void StopConfestiFx();                        // children included
    void SetCamerPreBattle();                     // priority 11
    void SetCameraInBattle();                     // priority 10
    void SetCamera2Info();                        // the closer framing: 45°, (0, 6.5, -3), pitch 60°

    // Editor data.
    Platform::Ref<Platform::Transform> posSpawnFireball;
    Platform::Ref<Platform::VirtualCamera> virtualCameraPreBattle;
    Platform::Ref<Platform::ParticleSystem> confestiFx;

    // Taken when the component starts.
    Platform::Ref<Platform::Camera> mainCamera;

private:
    bool subscribed = false;
};

}  // namespace Trailblade
