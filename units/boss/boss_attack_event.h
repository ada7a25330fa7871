#pragma once
// Receives the animation events of the dragon's clips (on the animation controller's object) and hands each
// to its boss: the fireball throw and the end of its clip, the start and end of the fire breath and the end
// of the breath's clip. The soldier's events of the base class are not used by the dragon's clips.

#include "platform/fx/particle_system.h"
#include "platform/scene/ref.h"
#include "units/enemy/enemy_atk_event.h"

namespace Trailblade {

class Boss;

class BossAttackEvent : public EnemyAtkEvent {
public:
    BossAttackEvent();
    void VisitFields(Platform::FieldVisitor& v) override;

    void Init(Boss* _boss) { boss = _boss; }
    void OnAttackFireball();
    void OnAttackFireballComplete();
    void OnAttackFireSpread();
    void OnAttackFireSpreadComplete();
    void OnAttackFireSpreadCompleteAnimation();

    Platform::Ref<Boss> boss;                              // set by the boss's SetInfo
    Platform::Ref<Platform::ParticleSystem> fireSpreadFx;  // the fire breath, played with its children
};

}  // namespace Trailblade
