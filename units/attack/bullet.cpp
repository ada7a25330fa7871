/*
 * Launches a projectile by setting its rigid body's velocity once, and schedules its removal from
 * its first update. The damage is only stored here, for a derived class's trigger contact to use.
 */
#include "units/attack/bullet.h"

#include "game/data/game_data.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace Trailblade {

void Bullet::SetInfo(const Platform::Vector3& direct, int damage_) {
    damage = damage_;
    rigid = GetComponent<Platform::Rigidbody>();
    Platform::Rigidbody* body = rigid.Get();
    if (body == nullptr) return;
    const GameData* data = GameData::Current();
    const float speed = data != nullptr ? data->gameConfig.arrowSpeed : 0.0f;
    const float length = glm::length(direct);
    // Scales `direct` to the arrow speed: (3, 0, 4) has length 5, so at speed 10 it becomes (6, 0,
    // 8). A direction of almost no length leaves the body at rest instead of dividing by zero.
    body->SetVelocity(length > 1e-6f ? direct * (speed / length) : Platform::Vector3(0.0f));
}

void Bullet::Update() {
    // Asked once: the removal time is 4 s after the first frame, and the engine's list stays short.
    if (removalRequested) return;
    removalRequested = true;
    Platform::Destroy(GetSceneObject(), LifeTime);
}

void Bullet::OnTriggerEnter(Platform::Collider* other) {
    (void)other;
}

void Bullet::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("damage", damage);
}

}  // namespace Trailblade
