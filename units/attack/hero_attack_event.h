#pragma once
// Receives the animation events of a hero's attack clips (on the animation controller's object) and turns
// them into the hero's blows: the melee hit, the archer's arrow, the mage's lightning, and the end of the
// clip that paces the hero's attack routine. While enabled it hides the mage's lightning when the boss dies.

#include "game/vocabulary/boss_die_event.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/scene/ref.h"

namespace Platform {
class Transform;
}

namespace Trailblade {

class Hero;
class LightningController;

class HeroAttackEvent : public Platform::AnimationEventReceiver {
public:
    HeroAttackEvent();
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    void Init(Hero* _hero);
    void OnMeleeAttack();  // the hit of a melee clip
    void OnRangeAttack();  // the release of a ranged clip: an arrow (archer), a strike (mage), else nothing
    void OnAttackComplete();  // the end of any attack clip
    void BossDieCallback(const BossDieEvent& e);

    Platform::Ref<Hero> hero;                                // set by the hero
    Platform::Ref<Platform::Transform> posFire;              // where arrows appear and lightning starts
    Platform::Ref<LightningController> lightningController;  // the mage's; empty on the others

private:
    void TakeDamage();  // the lightning's damage: the hero's blow on its target
    bool listening = false;
};

}  // namespace Trailblade
