#pragma once
// Receives the animation events of an enemy's attack clips (on the animation controller's object) and acts
// for its enemy: the melee hit, the arrow, the end of the clip. A target that died or was destroyed since the
// clip began gets nothing. The boss's receiver derives from it.

#include "platform/anim/animation_event_receiver.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class Enemy;

class EnemyAtkEvent : public Platform::AnimationEventReceiver {
public:
    EnemyAtkEvent();
    void VisitFields(Platform::FieldVisitor& v) override;

    void Init(Enemy* _enemy) { enemy = _enemy; }
    void OnMeleeAttack();     // the enemy's ATK to its target
    void OnRangeAttack();     // an arrow from posFire at the target's centre
    void OnAttackComplete();  // the enemy may start its next attack

    Platform::Ref<Enemy> enemy;                  // set by the enemy when it starts
    Platform::Ref<Platform::Transform> posFire;  // where arrows appear
};

}  // namespace Trailblade
