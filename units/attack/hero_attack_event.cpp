#include "units/attack/hero_attack_event.h"

#include "core/event/event_manager.h"
#include "units/hero/hero.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;

}  // namespace

HeroAttackEvent::HeroAttackEvent() {
    // Animation events call these by name.
    RegisterEvent("OnMeleeAttack", [this] { OnMeleeAttack(); });
    RegisterEvent("OnAttackComplete", [this] { OnAttackComplete(); });
}

void HeroAttackEvent::OnEnable() {
    EventManager::Instance().AddListener(this, &HeroAttackEvent::BossDieCallback);
}

void HeroAttackEvent::OnDisable() {
    EventManager::Instance().RemoveListener(this, &HeroAttackEvent::BossDieCallback);
}

void HeroAttackEvent::OnMeleeAttack() {
    if (hero) hero->TakeDamageTarget();
}

void HeroAttackEvent::OnAttackComplete() {
    if (hero) hero->atkComplete.Invoke();
}

void HeroAttackEvent::BossDieCallback(const BossDieEvent& e) {
    (void)e;  // the lightning effect it hides comes with the attacks
}

void HeroAttackEvent::VisitFields(Platform::FieldVisitor& v) {
    AnimationEventReceiver::VisitFields(v);
    v.Field("hero", hero);
}

}  // namespace Trailblade
