/*
 * Turns named animation events into hits, arrows and the end-of-attack signal. The handlers look
 * up the enemy and its live target when the event fires, not when the clip starts, so they act on
 * the target of that moment. Damage is read from the enemy's stats row, and OnAttackComplete
 * releases the wait in the enemy's attack routine.
 */
#include "units/enemy/enemy_atk_event.h"

#include "game/data/game_data.h"
#include "platform/scene/scene_object.h"
#include "units/enemy/enemy.h"
#include "units/enemy/enemy_arrow.h"
#include "units/hero/hero.h"

namespace Trailblade {

EnemyAtkEvent::EnemyAtkEvent() {
    // Animation events call these by name.
    RegisterEvent("OnMeleeAttack", [this] { OnMeleeAttack(); });
    RegisterEvent("OnRangeAttack", [this] { OnRangeAttack(); });
    RegisterEvent("OnAttackComplete", [this] { OnAttackComplete(); });
}

void EnemyAtkEvent::OnMeleeAttack() {
    Enemy* unit = enemy.Get();
    if (unit == nullptr || unit->enemyData == nullptr) return;
    if (Hero* target = unit->LiveTarget()) target->TakeDame(unit->enemyData->ATK);
}

void EnemyAtkEvent::OnRangeAttack() {
    Enemy* unit = enemy.Get();
    Hero* target = unit != nullptr ? unit->LiveTarget() : nullptr;
    const Platform::Transform* from = posFire.Get();
    GameData* data = GameData::Current();
    if (target == nullptr || from == nullptr || unit->enemyData == nullptr || data == nullptr) return;
    // A hero without a centre node is aimed at by its own origin.
    const Platform::Transform* aim = target->centerTrans ? target->centerTrans.Get() : target->GetTransform();
    const Platform::Vector3 start = from->Position();
    const Platform::Vector3 to = aim->Position() - start;
    // Compares the squared distance, so the limit is 0.0001 units; below it there is no usable
    // direction to normalise and no arrow is spawned.
    if (glm::dot(to, to) < 1e-8f) return;
    const Platform::Vector3 direction = glm::normalize(to);
    EnemyArrow* arrow = data->objectPooler.SpawnBullet<EnemyArrow>(BulletType::EnemyArrow, start, nullptr);
    if (arrow == nullptr) return;  // the pooler logged why
    arrow->GetTransform()->SetRotation(Platform::Math::LookRotation(direction));
    arrow->SetInfo(direction, unit->enemyData->ATK);
}

void EnemyAtkEvent::OnAttackComplete() {
    if (Enemy* unit = enemy.Get()) unit->IsAtkComplete = true;
}

void EnemyAtkEvent::VisitFields(Platform::FieldVisitor& v) {
    AnimationEventReceiver::VisitFields(v);
    v.Field("enemy", enemy);
    v.Field("posFire", posFire);
}

}  // namespace Trailblade
