/*
 * Runs the boss's fight as one coroutine that alternates a volley of fireballs with a fire breath.
 * Update starts that cycle when the range sensor sees heroes. The cycle sets animator triggers and
 * then sleeps on completion flags, while animation events launch the fireball, start the breath
 * and report the end of a throw, so the clips pace the attack. Death and game over stop the
 * routines. CheckSetup verifies beforehand that the controller can fire the events the cycle waits
 * for.
 */
#include "units/boss/boss.h"

#include <algorithm>
#include <string_view>

#include "core/event/event_manager.h"
#include "game/data/game_data.h"
#include "game/vocabulary/animator_paramater.h"
#include "game/vocabulary/boss_die_event.h"
#include "game/vocabulary/effect_type.h"
#include "platform/anim/animator_controller.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"
#include "ui/screens/dragon_hp.h"
#include "ui/screens/top_panel.h"
#include "ui/screens/ui_main_manager.h"
#include "units/boss/boss_attack_event.h"
#include "units/boss/fireball_dragon.h"
#include "units/hero/hero.h"
#include "units/squad/squad.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;
using Platform::Vector3;

const int Atk1 = Platform::Animator::StringToHash("Atk1");
const int Atk2 = Platform::Animator::StringToHash("Atk2");
const Platform::WaitForEndOfFrame endOfFrame{};
const Platform::WaitForSeconds pause{Boss::Pause};
const Platform::WaitForSeconds fireSpreadDelay{Boss::FireSpreadDelay};

// The state a trigger leads to must fire `event` before it can be left, or the cycle waits for ever.
bool FiresBeforeLeaving(const Platform::AnimatorController& c, std::string_view trigger,
                        std::string_view event, std::string& problem) {
    std::string quoted(1, '"');  // built by appending: g++ 12 misreads a chain of + on strings here
    quoted.append(trigger).push_back('"');
    // The result is an index into the controller's triggers, which is also how each transition
    // names the trigger it reacts to.
    const int index = c.FindTrigger(Platform::AnimatorHash(trigger));
    if (index < 0) {
        problem = "Boss.animator: expected the trigger " + quoted + " in its controller, found none";
        return false;
    }
    bool reached = false;
    // Each transition on the trigger is checked, not just the first, because any of them may be
    // the one taken. The first failure ends the search and leaves its text in `problem`.
    for (const Platform::AnimatorTransition& t : c.transitions) {
        if (t.trigger != index) continue;
        reached = true;
        const Platform::AnimatorState& state = c.states[static_cast<std::size_t>(t.to)];
        const Platform::AnimationClip* clip = state.clip.get();
        const std::string what =
            "state \"" + state.name + "\" (trigger " + quoted + ") to fire " + std::string(event);
        if (clip == nullptr) {
            problem = "Boss.animator: expected " + what + ", found no clip";
            return false;
        }
        const auto at = std::find_if(clip->events.begin(), clip->events.end(),
                                     [event](const Platform::AnimationEvent& e) { return e.name == event; });
        if (at == clip->events.end()) {
            problem = "Boss.animator: expected " + what + ", found clip " + clip->name + " without it";
            return false;
        }
        // A state that does not advance in time would not arrive at its event.
        if (state.speed <= 0.0f) {
            problem = "Boss.animator: expected " + what + ", found the state at speed 0";
            return false;
        }
        // For example, an event at 0.9 s in a clip of 1.2 s is due at 0.75. An automatic exit at
        // 0.7 is rejected, and one at 0.75 or later passes. Exits that need a trigger are not
        // considered.
        const float due = at->time / clip->duration;  // normalised time of the event
        for (int leave : state.transitions) {
            const Platform::AnimatorTransition& out = c.transitions[static_cast<std::size_t>(leave)];
            if (out.trigger == Platform::AnimatorTransition::NoTrigger && out.exitTime >= 0.0f &&
                out.exitTime < due) {
                problem = "Boss.animator: expected " + what + ", found it left at exit time " +
                          std::to_string(out.exitTime) + " before the event";
                return false;
            }
        }
    }
    if (!reached) {
        problem = "Boss.animator: expected a transition on the trigger " + quoted + ", found none";
        return false;
    }
    return true;
}

}  // namespace

Boss::Boss() = default;
Boss::~Boss() = default;

void Boss::Start() {
    Enemy::Start();  // the inherited start-up: game-over dance, the event receiver, SetInfo
    // The flag keeps the listener registered once, and OnDestroy uses it to remove only what was
    // added.
    if (!listeningOver) EventManager::Instance().AddListener(this, &Boss::GameOverFreeze);
    listeningOver = true;
}

void Boss::OnDestroy() {
    if (listeningOver) EventManager::Instance().RemoveListener(this, &Boss::GameOverFreeze);
    listeningOver = false;
    Enemy::OnDestroy();
}

void Boss::SetInfo() {
    // The receiver sits on the animator's object, not on the boss's own, so it is given a pointer
    // back to the boss here.
    bossAtkEvent = animator ? animator->GetComponent<BossAttackEvent>() : nullptr;
    if (BossAttackEvent* receiver = bossAtkEvent.Get()) receiver->boss = this;
    IsFireballComplete = false;
    IsFireSpreadComplete = false;
    // Keeps the configured health within 0 to MaxHp; without game data Hp stays as it was.
    if (const GameData* data = GameData::Current()) Hp = std::clamp(data->gameConfig.BossHp, 0, MaxHp);
    // Heroes only: loose limbs of a dead hero on the hero layer are nobody to attack or burn.
    if (Platform::RangeSensor* s = rangeSensor.Get()) s->RequireComponent<Hero>();
    if (Platform::TriggerSensor* s = FOVSensorTrigger.Get()) s->RequireComponent<Hero>();
    // Both lists are cleared and refilled during the fight. Reserving a full squad's worth now
    // lets them keep their storage instead of allocating then.
    heros.reserve(Squad::MaxHeroes);
    burnt.reserve(Squad::MaxHeroes);
}

void Boss::Update() {
    OnAttack();
}

// Runs on every step. The bar can appear through the distance check even when the sensor sees
// nobody, but a cycle starts only with a detected hero and only if none is held in crtAtk.
void Boss::OnAttack() {
    if (Hp <= 0 || frozen) return;
    GetDistance();
    heros.clear();
    if (Platform::RangeSensor* sensor = rangeSensor.Get())
        for (Platform::SceneObject* seen : sensor->Detected()) heros.emplace_back(seen);
    if (heros.empty()) return;
    ShowBar();
    if (!crtAtk) crtAtk = StartRoutine(IeAttack());
}

// Returns nothing despite its name: it shows the health bar once the squad's lead position is
// within BarDistance, that distance included.
void Boss::GetDistance() {
    const Vector3 lead = Squad::PositionHero();
    if (glm::distance(GetTransform()->Position(), lead) <= BarDistance) ShowBar();
}

void Boss::ShowBar() const {
    const UIMainManager* ui = UIMainManager::Instance();
    const TopPanel* panel = ui != nullptr ? ui->topPanel.Get() : nullptr;
    const DragonHp* bar = panel != nullptr ? panel->dragonHp.Get() : nullptr;
    if (bar == nullptr) return;
    Platform::SceneObject* object = bar->GetSceneObject();
    // This is reached on many steps in a row, so an object that is already on is left alone.
    if (!object->ActiveSelf()) object->SetActive(true);
}

// The attack cycle. Each wait polls a flag set from an animation event, and each flag is cleared
// before the trigger that leads to its event. Clearing it afterwards could wipe out a completion
// and leave the routine waiting.
Platform::Routine Boss::IeAttack() {
    const Platform::WaitUntil fireballDone{[this] { return IsFireballComplete; }};
    const Platform::WaitUntil fireSpreadDone{[this] { return IsFireSpreadComplete; }};
    while (true) {
        for (int i = 0; i < Volley; ++i) {
            // On false, OnAtkFireball has already stopped this very routine and cleared crtAtk, so
            // the only thing left to do is return.
            if (!OnAtkFireball(i)) co_return;
            const Platform::Transform* target = targetAtk->GetTransform();
            // The position is fixed now and read later by OnAttackFireball, so a hero who keeps
            // moving can leave the line of fire.
            targetPos = target->Position();
            SetRotate(target);
            IsFireballComplete = false;
            if (animator) animator->SetTrigger(Atk1);
            co_await fireballDone;
            co_await endOfFrame;
        }
        IsFireSpreadComplete = false;
        if (animator) animator->SetTrigger(AnimatorParamater::Idle);
        co_await pause;

        // The one place a cycle ends by itself; the next step that sees heroes starts a fresh volley.
        const std::vector<Platform::Ref<Hero>>* squad = Squad::Heroes();
        if (squad == nullptr || squad->empty() || CheckHeroOutDetected() || LiveTarget() == nullptr)
            co_return;

        // The breath picks its hero afresh, and the choice only sets the heading: the damage goes
        // to whoever stands in the FOV sensor's volume.
        targetAtk = Squad::GetRandomHero();
        if (Hero* target = targetAtk.Get()) SetRotate(target->GetTransform());
        if (animator) animator->SetTrigger(Atk2);
        co_await fireSpreadDone;
        co_await endOfFrame;
        if (animator) animator->SetTrigger(AnimatorParamater::Idle);
        co_await pause;
    }
}

// Picks the hero for throw `i` and stores it in targetAtk. True guarantees that targetAtk is set,
// which IeAttack relies on when it dereferences it.
bool Boss::OnAtkFireball(int i) {
    const std::vector<Platform::Ref<Hero>>* squad = Squad::Heroes();
    if (squad == nullptr || squad->empty()) {
        StopCrtAtk();  // targetAtk keeps its value
        return false;
    }
    const int count = static_cast<int>(squad->size());
    // Throws beyond the squad's size go to its last hero: with two heroes, throws 0, 1 and 2 aim
    // at entries 0, 1 and 1. The upper bound of 5 matters only in that fallback, for squads of
    // more than six.
    const int index = i < count ? i : std::clamp(count - 1, 0, 5);
    targetAtk = (*squad)[static_cast<std::size_t>(index)].Get();
    if (targetAtk) return true;
    // A squad entry destroyed without its death event (the level going away): nobody to aim at.
    StopCrtAtk();
    return false;
}

void Boss::SetRotate(const Platform::Transform* node) {
    if (node == nullptr) return;
    Platform::Transform* self = GetTransform();
    // Away from the target: the model faces the boss's back, so the dragon is seen facing it.
    const Vector3 away = self->Position() - node->Position();
    // The limit is on the squared horizontal distance, so 1e-8 stands for an offset of 0.0001
    // units.
    if (away.x * away.x + away.z * away.z < 1e-8f) return;  // straight above or below: no heading
    // Ends a turn still in progress, so that two tweens do not drive the same rotation.
    Platform::Tweens::Kill(self);
    // With the boss at the origin and a hero at (0, 0, 5), `away` is (0, 0, -5): the node's
    // forward axis points to -z and its back to the hero.
    Platform::Tweens::Rotate(self, Platform::Math::LookRotation(away, Vector3(0.0f, 1.0f, 0.0f)), TurnTime);
}

void Boss::StopCrtAtk() {
    if (crtAtk) StopRoutine(crtAtk);
    // An empty handle is what lets OnAttack start a new cycle later.
    crtAtk = {};
    StopAllRoutines();  // a pending fire-breath damage too
}

// A missing sensor counts as nobody in range, which ends the cycle after its volley.
bool Boss::CheckHeroOutDetected() {
    Platform::RangeSensor* sensor = rangeSensor.Get();
    return sensor == nullptr || !sensor->HasDetected();
}

void Boss::OnAttackFireball() {
    const Platform::Transform* mouth = posFire.Get();
    const GameData* data = GameData::Current();
    if (mouth == nullptr || data == nullptr) return;
    const Vector3 from = mouth->Position();
    // Towards where the target stood when the throw began, whatever became of it since.
    if (FireballDragon* fireball = data->objectPooler.SpawnFireBallDragon(from, nullptr))
        fireball->SetInfo(targetPos - from);
}

void Boss::OnAttackFireballComplete() {
    // Releases the wait in IeAttack, which goes on to the next throw or to the pause.
    IsFireballComplete = true;
    const std::vector<Platform::Ref<Hero>>* squad = Squad::Heroes();
    // With no heroes left, the woken cycle can end in OnAtkFireball without setting an idle
    // trigger, so it is set here.
    if ((squad == nullptr || squad->empty()) && animator) animator->SetTrigger(AnimatorParamater::Idle);
}

void Boss::OnAttackFireSpread() {
    if (BossAttackEvent* receiver = bossAtkEvent.Get())
        if (Platform::ParticleSystem* fx = receiver->fireSpreadFx.Get()) fx->Play(true);
    // The damage has its own routine beside the attack cycle, since it lands FireSpreadDelay
    // seconds after the breath begins.
    if (IsActiveAndEnabled()) StartRoutine(IeTakeDamageFireSpread());
}

// Ends only the visible fire. IsFireSpreadComplete, which the cycle waits for, is not set here.
void Boss::OnAttackFireSpreadComplete() {
    if (BossAttackEvent* receiver = bossAtkEvent.Get())
        if (Platform::ParticleSystem* fx = receiver->fireSpreadFx.Get()) fx->Stop(true);
}

Platform::Routine Boss::IeTakeDamageFireSpread() {
    co_await fireSpreadDelay;
    // The sensor is read after the delay, so heroes who left the volume in time are spared and
    // those who entered it meanwhile are burnt.
    Platform::TriggerSensor* sensor = FOVSensorTrigger.Get();
    const GameData* data = GameData::Current();
    if (sensor == nullptr || data == nullptr) co_return;
    const int damage = data->gameConfig.fireSpreadDamage;
    // Damage can kill and deactivate what the sensor lists: walk a copy.
    burnt.clear();
    for (Platform::SceneObject* object : sensor->Detected())
        if (Hero* hero = object->GetComponent<Hero>()) burnt.emplace_back(hero);
    // The copy holds references rather than raw pointers, and each is checked again because an
    // earlier hit in this loop may have removed a later hero.
    for (const Platform::Ref<Hero>& hero : burnt)
        if (Hero* h = hero.Get()) h->TakeDame(damage);
    burnt.clear();
}

void Boss::GameOverFreeze(const GameOverEvent& e) {
    (void)e;
    // The inherited callback starts the dance; a cycle left running would throw over it.
    frozen = true;
    StopCrtAtk();
}

// Runs its course once, however often it is called. The routines stop first, and the death event
// is raised before the object is handed over for destruction. Without a centre node only the
// effect is left out; the event still goes out.
void Boss::SetDie() {
    if (died) return;
    died = true;
    StopCrtAtk();
    if (centerTrans)
        if (Platform::Transform* fx =
                SpawnEffect(static_cast<std::uint8_t>(EffectType::BossDie), centerTrans->Position())) {
            fx->SetLocalEulerAngles(Vector3(-90.0f, 0.0f, 0.0f));
            fx->SetLocalScale(Vector3(1.0f));
        }
    EventManager::Instance().Raise(BossDieEvent());
    Platform::Destroy(GetSceneObject());
}

void Boss::OnHpChanged() {
    const UIMainManager* ui = UIMainManager::Instance();
    if (ui == nullptr || !ui->topPanel) return;
    if (DragonHp* bar = ui->topPanel->dragonHp.Get()) bar->SetHp(Hp);
}

// Stops at the first fault and describes it in `problem`. The order matters: later checks
// dereference the animator and the FOV sensor, which the earlier ones have established.
bool Boss::CheckSetup(std::string& problem) const {
    if (!CheckUnitSetup(problem)) return false;  // the animator and the centre, as every enemy
    if (!rangeSensor) {
        problem = "Boss.rangeSensor: expected a RangeSensor, found none";
        return false;
    }
    if (!FOVSensorTrigger) {
        problem = "Boss.FOVSensorTrigger: expected a TriggerSensor, found none";
        return false;
    }
    if (FOVSensorTrigger->Volume() == nullptr) {
        problem = "Boss.FOVSensorTrigger: expected a collider giving its volume, found none";
        return false;
    }
    if (!posFire) {
        problem = "Boss.posFire: expected a node, found none";
        return false;
    }
    if (animator->GetComponent<BossAttackEvent>() == nullptr) {
        problem = "Boss.animator: expected a BossAttackEvent on the animator's object, found none";
        return false;
    }
    const Platform::AnimatorController* controller = animator->controller.Get();
    if (controller == nullptr) {
        problem = "Boss.animator: expected a controller, found none";
        return false;
    }
    // These are the events behind the two waits in IeAttack, one for each attack trigger it sets.
    if (!FiresBeforeLeaving(*controller, "Atk1", "OnAttackFireballComplete", problem) ||
        !FiresBeforeLeaving(*controller, "Atk2", "OnAttackFireSpreadCompleteAnimation", problem))
        return false;
    // Health of 0 or less would make OnAttack return at once, leaving a boss that does not fight.
    // Absent game data is not treated as a fault.
    if (const GameData* data = GameData::Current(); data != nullptr && data->gameConfig.BossHp <= 0) {
        problem =
            "Boss.Hp: expected gameConfig.BossHp above 0, found " + std::to_string(data->gameConfig.BossHp);
        return false;
    }
    return true;
}

void Boss::VisitFields(Platform::FieldVisitor& v) {
    // The base fields are visited first, followed by the three references that CheckSetup requires
    // of a boss.
    Enemy::VisitFields(v);
    v.Field("FOVSensorTrigger", FOVSensorTrigger);
    v.Field("rangeSensor", rangeSensor);
    v.Field("posFire", posFire);
}

}  // namespace Trailblade
