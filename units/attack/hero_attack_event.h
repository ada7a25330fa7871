#pragma once
// Receives the animation events of a hero's attack clips (on the animation controller's object) and passes
// them to its hero: the hit, the arrow, the lightning, the end of the clip.

#include "game/vocabulary/boss_die_event.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/scene/ref.h"

namespace Trailblade {

class Hero;

class HeroAttackEvent : public Platform::AnimationEventReceiver {
public:
    HeroAttackEvent();
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    void OnMeleeAttack();     // the hit of a melee clip
    void OnAttackComplete();  // the end of any attack clip
    void BossDieCallback(const BossDieEvent& e);

    Platform::Ref<Hero> hero;  // set by the hero
};

}  // namespace Trailblade
