/*
 * Relays the dragon's clip events to its Boss: the constructor ties each event name to a method,
 * which forwards the call through the boss reference.
 */
#include "units/boss/boss_attack_event.h"

#include "units/boss/boss.h"

namespace Trailblade {

BossAttackEvent::BossAttackEvent() {
    // Animation events call these by name.
    RegisterEvent("OnAttackFireball", [this] { OnAttackFireball(); });
    RegisterEvent("OnAttackFireballComplete", [this] { OnAttackFireballComplete(); });
    RegisterEvent("OnAttackFireSpread", [this] { OnAttackFireSpread(); });
    RegisterEvent("OnAttackFireSpreadComplete", [this] { OnAttackFireSpreadComplete(); });
    RegisterEvent("OnAttackFireSpreadCompleteAnimation", [this] { OnAttackFireSpreadCompleteAnimation(); });
}

void BossAttackEvent::OnAttackFireball() {
    // An event that comes before Init, or after the boss is destroyed, finds null and is dropped.
    if (Boss* b = boss.Get()) b->OnAttackFireball();
}

void BossAttackEvent::OnAttackFireballComplete() {
    if (Boss* b = boss.Get()) b->OnAttackFireballComplete();
}

void BossAttackEvent::OnAttackFireSpread() {
    if (Boss* b = boss.Get()) b->OnAttackFireSpread();
}

void BossAttackEvent::OnAttackFireSpreadComplete() {
    if (Boss* b = boss.Get()) b->OnAttackFireSpreadComplete();
}

void BossAttackEvent::OnAttackFireSpreadCompleteAnimation() {
    // Sets the boss's IsFireSpreadComplete, marking the end of the clip rather than of the flames.
    if (Boss* b = boss.Get()) b->OnAttackFireSpreadCompleteAnimation();
}

void BossAttackEvent::VisitFields(Platform::FieldVisitor& v) {
    EnemyAtkEvent::VisitFields(v);
    v.Field("boss", boss);
    v.Field("fireSpreadFx", fireSpreadFx);
}

}  // namespace Trailblade
