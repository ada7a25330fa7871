/*
 * Answers Fireball booster events with a sky fireball and passes follow target, priority, framing
 * and confetti calls on to the objects its references name. Start puts the component on the event
 * bus, so nothing here listens for boosters before it has run. References are looked up with Get
 * at each use, and a missing camera or confetti effect turns its call into a no-op.
 */
#include "game/camera/camera_controller.h"

#include "core/event/event_manager.h"
#include "game/data/game_data.h"
#include "game/spawner/object_pooler.h"
#include "mechanics/booster/fire_ball.h"
#include "platform/log/log.h"

namespace Trailblade {

using Nimbra::Core::Runtime::EventManager::EventManager;

void CameraController::Start() {
    mainCamera = Platform::Camera::Main();
    // Keeps a repeated Start from adding the listener a second time; mainCamera, by contrast, is
    // looked up afresh on each run.
    if (!subscribed) {
        subscribed = true;
        EventManager::Instance().AddListener(this, &CameraController::UsedBoosterCallback);
    }
}

void CameraController::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("posSpawnFireball", posSpawnFireball);
    v.Field("virtualCameraPreBattle", virtualCameraPreBattle);
    v.Field("confestiFx", confestiFx);
}

void CameraController::UsedBoosterCallback(const UsedBoosterEvent& e) {
    if (e.BoosterType != BoosterType::Fireball) return;
    const GameData* data = GameData::Current();
    if (data == nullptr) {
        Platform::Log::Error("CameraController: no game data, the fireball booster does nothing");
        return;
    }
    const Platform::Transform* from = posSpawnFireball.Get();
    if (from == nullptr) {
        Platform::Log::Warning(
            "CameraController: no posSpawnFireball, the fireball starts at the controller");
        from = GetTransform();
    }
    // A null from the pooler ends the launch quietly. shakeView is filled before SetInfo, so
    // SetInfo already finds the camera's transform there.
    if (FireBall* fireBall = data->objectPooler.SpawnFireBall(from->Position(), nullptr)) {
        if (Platform::VirtualCamera* camera = virtualCameraPreBattle.Get())
            fireBall->shakeView = camera->GetTransform();
        fireBall->SetInfo();
    }
}

void CameraController::SetTarget(Platform::Transform* target) {
    if (Platform::VirtualCamera* camera = virtualCameraPreBattle.Get()) camera->SetFollow(target);
}

void CameraController::PlayConfestiFx() {
    if (Platform::ParticleSystem* fx = confestiFx.Get()) fx->Play(true);
}

void CameraController::StopConfestiFx() {
    if (Platform::ParticleSystem* fx = confestiFx.Get()) fx->Stop(true);
}

void CameraController::SetCamerPreBattle() {
    // 11 outranks the 10 the other virtual cameras keep. SetCameraInBattle goes back to 10, which
    // only ties with them.
    if (Platform::VirtualCamera* camera = virtualCameraPreBattle.Get()) camera->SetPriority(PriorityLive);
}

void CameraController::SetCameraInBattle() {
    if (Platform::VirtualCamera* camera = virtualCameraPreBattle.Get()) camera->SetPriority(PriorityYield);
}

void CameraController::SetCamera2Info() {
    Platform::VirtualCamera* camera = virtualCameraPreBattle.Get();
    if (camera == nullptr) return;
    camera->fieldOfView = 45.0f;
    camera->followOffset = {0.0f, 6.5f, -3.0f};
    camera->GetTransform()->SetLocalRotation(Platform::Math::Euler({60.0f, 0.0f, 0.0f}));
}

}  // namespace Trailblade
