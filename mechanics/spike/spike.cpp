/*
 * Hurts the hero or enemy that enters the trigger and slides the blade by relative tweens. On and
 * Off touch only the blade, and the caller shifts the box that Volume returns, so both must move
 * together for a spike to act as it looks.
 */
#include "mechanics/spike/spike.h"

#include "game/vocabulary/game_tags.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"

namespace Trailblade {

void Spike::OnTriggerEnter(Platform::Collider* other) {
    if (other == nullptr) return;
    Platform::SceneObject* o = other->GetSceneObject();
    // Each test on its own: an object tagged a hero on the enemy layer takes both hits.
    if (o->CompareTag(GameTags::Player))
        if (Hero* hero = o->GetComponent<Hero>()) hero->TakeDame(KillDamage);
    if (o->Layer() == Platform::Layers::NameToLayer(GameTags::LayerEnemy))
        if (Enemy* enemy = o->GetComponent<Enemy>()) enemy->TakeDamage(KillDamage);
}

void Spike::On() {
    // The target counts from the blade's present height, say -0.1 + 0.35 = 0.25, so a call during
    // a running tween would end at the wrong height.
    if (Platform::Transform* blade = spikeTrans.Get())
        Platform::Tweens::MoveY(blade, blade->Position().y + Travel, TravelTime);
}

void Spike::Off() {
    if (Platform::Transform* blade = spikeTrans.Get())
        Platform::Tweens::MoveY(blade, blade->Position().y - Travel, TravelTime);
}

Platform::BoxCollider* Spike::Volume() const {
    Platform::BoxCollider* box = GetComponent<Platform::BoxCollider>();
    return box != nullptr && box->IsTrigger() ? box : nullptr;
}

void Spike::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("spikeTrans", spikeTrans);
}

}  // namespace Trailblade
