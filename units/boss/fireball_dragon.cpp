/*
 * Carries a fireball from launch to removal. SetInfo gives the body its velocity once, the first
 * Update schedules the timed removal, and OnTriggerEnter turns ground contact into a blast that
 * damages heroes and brings the removal forward. The flags exploded and removalRequested keep the
 * blast and the timed request to one each.
 */
#include "units/boss/fireball_dragon.h"

#include <vector>

#include "game/data/game_data.h"
#include "game/vocabulary/game_tags.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "units/hero/hero.h"

namespace Trailblade {

using Platform::Vector3;

void FireballDragon::SetInfo(const Vector3& direct) {
    rigid = GetComponent<Platform::Rigidbody>();
    Platform::Rigidbody* body = rigid.Get();
    if (body == nullptr) return;
    const float length = glm::length(direct);
    // Dividing by the length makes the speed independent of the input: (0, 0, 2) is scaled by 3.5
    // / 2 = 1.75 to (0, 0, 3.5). A near-zero direction gives a standstill instead of a division by
    // zero.
    body->SetVelocity(length > 1e-6f ? direct * (Speed / length) : Vector3(0.0f));
}

void FireballDragon::Update() {
    // Asked once: the engine keeps the one pending removal (a blast asks for an earlier one).
    if (removalRequested) return;
    removalRequested = true;
    Platform::Destroy(GetSceneObject(), MaxFlight);
}

void FireballDragon::OnTriggerEnter(Platform::Collider* other) {
    if (exploded || other == nullptr || other->GetSceneObject()->Name() != GameTags::Plane) return;
    exploded = true;
    const Vector3 at = GetTransform()->Position();
    if (GameData* data = GameData::Current())
        data->objectPooler.SpawnEffect(EffectType::Explosive, at + Vector3(0.0f, BlastHeight, 0.0f), nullptr);
    TakeDamage();
    Platform::Destroy(GetSceneObject(), DestroyDelay);
}

void FireballDragon::TakeDamage() {
    Platform::RangeSensor* sensor = rangeSensor.Get();
    const GameData* data = GameData::Current();
    if (sensor == nullptr || data == nullptr) return;
    const int damage = data->gameConfig.fireballDragonDamage;
    // Damage can kill and deactivate what the sensor lists: walk a copy.
    const std::vector<Platform::SceneObject*>& detected = sensor->Detected();
    // References rather than raw pointers: a hero destroyed by an earlier hit in the loop below
    // reads as null and is skipped.
    std::vector<Platform::Ref<Hero>> hit;
    hit.reserve(detected.size());
    for (Platform::SceneObject* object : detected)
        if (Hero* hero = object->GetComponent<Hero>()) hit.emplace_back(hero);
    for (const Platform::Ref<Hero>& hero : hit)
        if (Hero* h = hero.Get()) h->TakeDame(damage);
}

void FireballDragon::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("rangeSensor", rangeSensor);
}

}  // namespace Trailblade
