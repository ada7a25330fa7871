/*
 * Turns named animation events into a hero's blows, with the hero's type deciding what a ranged
 * release does. Melee hits and lightning both end in the hero's own TakeDamageTarget, while an
 * arrow carries its damage with it and deals it on contact. The hero reference is read again at
 * each attack event, so an event without a hero does nothing. A boss-death listener, held only
 * while the component is enabled, switches the lightning object off.
 */
#include "units/attack/hero_attack_event.h"

#include "core/event/event_manager.h"
#include "game/data/game_data.h"
#include "platform/scene/scene_object.h"
#include "units/attack/hero_arrow.h"
#include "units/attack/lightning_controller.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;

// Where a blow aims on `enemy`: its centre node, or its own position without one.
const Platform::Transform* Aim(const Enemy& enemy) {
    const Platform::Transform* center = enemy.centerTrans.Get();
    return center != nullptr ? center : enemy.GetTransform();
}

}  // namespace

HeroAttackEvent::HeroAttackEvent() {
    // Animation events call these by name.
    RegisterEvent("OnMeleeAttack", [this] { OnMeleeAttack(); });
    RegisterEvent("OnRangeAttack", [this] { OnRangeAttack(); });
    RegisterEvent("OnAttackComplete", [this] { OnAttackComplete(); });
}

void HeroAttackEvent::OnEnable() {
    // The flag pairs one AddListener with one RemoveListener, even if enabling or disabling is
    // repeated.
    if (!listening) EventManager::Instance().AddListener(this, &HeroAttackEvent::BossDieCallback);
    listening = true;
}

void HeroAttackEvent::OnDisable() {
    if (listening) EventManager::Instance().RemoveListener(this, &HeroAttackEvent::BossDieCallback);
    listening = false;
}

void HeroAttackEvent::Init(Hero* _hero) {
    hero = _hero;
}

void HeroAttackEvent::OnMeleeAttack() {
    if (Hero* h = hero.Get()) h->TakeDamageTarget();
}

void HeroAttackEvent::OnRangeAttack() {
    Hero* h = hero.Get();
    if (h == nullptr) return;
    Enemy* target = h->targetAtk.Get();
    const Platform::Transform* fire = posFire.Get();
    if (target == nullptr || fire == nullptr) return;
    switch (h->heroType) {
        case HeroType::Mage:
            // The callback runs inside LightningFight, as the bolts start and not when they end.
            // An inactive controller refuses the strike, and then no damage is dealt either.
            if (LightningController* lightning = lightningController.Get())
                lightning->LightningFight(fire, Aim(*target), [this] { TakeDamage(); });
            return;
        case HeroType::Archer: {
            const GameData* data = GameData::Current();
            // Both are needed before an arrow is spawned: the pool comes from the game data and
            // the damage from the hero's data.
            if (data == nullptr || h->heroData == nullptr) return;
            const Platform::Vector3 from = fire->Position();
            Platform::Vector3 direction = Aim(*target)->Position() - from;
            const float length = glm::length(direction);
            if (length < 1e-6f) return;  // the target is at the bow: no direction to fly
            direction /= length;
            HeroArrow* arrow =
                data->objectPooler.SpawnBullet<HeroArrow>(BulletType::HeroArrow, from, nullptr);
            if (arrow == nullptr) return;
            arrow->GetTransform()->SetRotation(Platform::Math::LookRotation(direction));
            arrow->SetInfo(direction, h->heroData->ATK);  // the attack now, a running power-up included
            return;
        }
        default:
            return;
    }
}

void HeroAttackEvent::OnAttackComplete() {
    if (Hero* h = hero.Get()) h->atkComplete.Invoke();
}

void HeroAttackEvent::TakeDamage() {
    if (Hero* h = hero.Get()) h->TakeDamageTarget();
}

void HeroAttackEvent::BossDieCallback(const BossDieEvent& e) {
    (void)e;
    // Deactivating an active lightning object also runs LightningController::OnDisable, which
    // forgets the strikes still running.
    if (LightningController* lightning = lightningController.Get())
        lightning->GetSceneObject()->SetActive(false);
}

void HeroAttackEvent::VisitFields(Platform::FieldVisitor& v) {
    AnimationEventReceiver::VisitFields(v);
    v.Field("hero", hero);
    v.Field("posFire", posFire);
    v.Field("lightningController", lightningController);
}

}  // namespace Trailblade
