/*
 * Runs an enemy from set-up to death as a state machine stepped once a frame. Start subscribes to
 * events and calls SetInfo, which reads the stats and waypoints and enters Move; Update then
 * switches between Move, Chase and Attack on what the two sensors report. Walking goes through
 * MoveTo to the path finder, whose arrival callback advances the patrol. Attacking is a routine
 * that triggers the clip and waits for IsAtkComplete, set from outside by the clip's event
 * receiver. Death and game over both stop that routine and hold the agent.
 */
#include "units/enemy/enemy.h"

#include <algorithm>
#include <limits>

#include "core/event/event_manager.h"
#include "game/data/game_data.h"
#include "game/vocabulary/animator_paramater.h"
#include "game/vocabulary/effect_type.h"
#include "game/vocabulary/enemy_die_event.h"
#include "game/vocabulary/game_tags.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "ui/effects/effect.h"
#include "units/enemy/enemy_atk_event.h"
#include "units/hero/hero.h"
#include "units/ragdoll/ragdoll_toggle.h"
#include "units/squad/squad.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;

// Compared with the animator's current state name, so they must match the controller's states;
// with a mismatch the trigger would be set again every frame.
const std::string MoveState = "Move";
const std::string DanceState = "Dance";

bool Sees(const Platform::Ref<Platform::RangeSensor>& sensor) {
    Platform::RangeSensor* s = sensor.Get();
    return s != nullptr && s->HasDetected();
}

}  // namespace

Enemy::Enemy() = default;
Enemy::~Enemy() = default;

void Enemy::Start() {
    if (!enemyChangeStateEvent) enemyChangeStateEvent = std::make_unique<EnemyChangeStateEvent>();
    // The listening flag keeps this to one registration, and OnDestroy uses it to remove only what
    // was added.
    if (!listening) EventManager::Instance().AddListener(this, &Enemy::GameOverCallback);
    listening = true;
    enemyAtkEvent = animator ? animator->GetComponent<EnemyAtkEvent>() : nullptr;
    if (enemyAtkEvent) enemyAtkEvent->enemy = this;
    std::vector<Platform::MeshRenderer*> renderers;
    GetComponentsInChildren(renderers);
    myMaterials.assign(renderers.begin(), renderers.end());
    SetInfo();
    if (Finder) Finder->_OnTargetReached = [this] { OnTargetReached(); };
}

void Enemy::OnDestroy() {
    if (listening) EventManager::Instance().RemoveListener(this, &Enemy::GameOverCallback);
    if (listeningHeroDie) EventManager::Instance().RemoveListener(this, &Enemy::HeroDieCallback);
    listening = listeningHeroDie = false;
    // The callback captured this, so an agent that outlives the enemy must not keep it.
    if (Finder) Finder->_OnTargetReached = nullptr;
}

// Can run again: the flag prevents a second HeroDieEvent registration and the waypoint lists are
// rebuilt from empty. Without a stats row it stops early, leaving the state, hit points and patrol
// as they were.
void Enemy::SetInfo() {
    if (!listeningHeroDie) EventManager::Instance().AddListener(this, &Enemy::HeroDieCallback);
    listeningHeroDie = true;
    ragdollToggle = GetComponent<RagdollToggle>();
    GameData* data = GameData::Current();
    enemyData = data != nullptr ? data->enemyDatas.Find(enemyType) : nullptr;
    if (enemyData == nullptr) return;  // no row for this kind: refused by CheckSetup before a level is made
    // Heroes only: a hero's loose limbs or anything else on its layer is no reason to chase.
    if (Platform::RangeSensor* s = rangeAtk.Get()) {
        s->SetRange(enemyData->RangeAtk);
        s->RequireComponent<Hero>();
    }
    if (Platform::RangeSensor* s = rangeDetect.Get()) {
        s->SetRange(enemyData->RangeDetect);
        s->RequireComponent<Hero>();
    }
    Hp = std::clamp(enemyData->HP, 0, MaxHp);
    if (Finder) Finder->maxSpeed = enemyData->MoveSpeed;
    dots.clear();
    dotPositions.clear();
    if (Platform::SceneObject* parent = dotListParent.Get())
        for (Platform::Transform* child : parent->GetTransform()->Children()) {
            dots.emplace_back(child);
            dotPositions.push_back(child->Position());
        }
    dotIndex = 0;
    ChangeState(EnemyState::Move);
    if (!dotPositions.empty()) MoveTo(dotPositions[0]);
}

void Enemy::Update() {
    if (isDead) return;  // the ragdoll falls; the machine stands still
    switch (enemyState) {
        case EnemyState::None:
            return;
        case EnemyState::Idle:
            if (animator && animator->CurrentStateName() != DanceState)
                animator->SetTrigger(AnimatorParamater::Dance);
            return;
        case EnemyState::Move:
            UpdateMoveAnim();
            // Only the state changes here; the target is chosen and the agent redirected in the
            // next frame's Chase step.
            if (Sees(rangeDetect)) ChangeState(EnemyState::Chase);
            return;
        case EnemyState::Chase: {
            // Each test on its own, in this order: a chase frame always ends in Move or Attack.
            targetAtk = GetTarget();
            if (Hero* target = targetAtk.Get())
                MoveTo(target->GetTransform()->Position());
            else
                ChangeState(EnemyState::Move);
            const bool detects = Sees(rangeDetect);
            if (!detects) {
                targetAtk = nullptr;
                ChangeState(EnemyState::Move);
                // Must follow the change to Move, because IncreaseDotIndex does nothing in any
                // other state. It replaces the hero's position as destination with the next
                // waypoint: if the soldier was walking to waypoint 1 of 0 to 2 when the chase
                // began, it now heads for 2.
                IncreaseDotIndex();
            } else {
                // While a hero is detected but out of attack range, frames alternate between Move
                // and Chase, so the destination is refreshed every second frame.
                ChangeState(EnemyState::Move);
            }
            // Tested last so that Attack overrides the Move set above.
            if (Sees(rangeAtk)) ChangeState(EnemyState::Attack);
            return;
        }
        case EnemyState::Attack:
            // Called every attack frame, but it starts a routine only when none is held.
            SetAttackCoroutine();
            if (!Sees(rangeAtk)) {
                // Without this the routine would go on turning the soldier and triggering attack
                // clips during the chase.
                StopAttackCoroutine();
                ChangeState(EnemyState::Chase);
                return;
            }
            if (LiveTarget() == nullptr) targetAtk = GetTarget();  // kept while it lives
            return;
    }
}

void Enemy::UpdateMoveAnim() {
    if (animator && animator->CurrentStateName() != MoveState) animator->SetTrigger(AnimatorParamater::Move);
}

// The event is created on demand, so a call before Start works, and then reused, since a chase
// frame raises it one to three times. enemyState is written before the event goes out, so a
// listener that reads the enemy sees the new state.
void Enemy::ChangeState(EnemyState _state) {
    enemyState = _state;
    if (!enemyChangeStateEvent) enemyChangeStateEvent = std::make_unique<EnemyChangeStateEvent>();
    enemyChangeStateEvent->enemyState = _state;
    EventManager::Instance().Raise(*enemyChangeStateEvent);
}

// One pass over the squad, keeping the lowest Hp so far: living heroes with 40, 30 and 30 give the
// second. Null when there is no squad or nobody in it is alive.
Hero* Enemy::GetTarget() const {
    const std::vector<Platform::Ref<Hero>>* squad = Squad::Heroes();
    if (squad == nullptr) return nullptr;
    Hero* weakest = nullptr;
    // Strictly lower only: on a tie the earlier hero stays. Distance plays no part.
    for (const Platform::Ref<Hero>& ref : *squad) {
        Hero* hero = ref.Get();
        if (hero != nullptr && hero->IsAlive() && (weakest == nullptr || hero->Hp < weakest->Hp))
            weakest = hero;
    }
    return weakest;
}

Hero* Enemy::LiveTarget() const {
    Hero* target = targetAtk.Get();
    return target != nullptr && target->IsAlive() ? target : nullptr;
}

// The rotation is applied only when the helper reports success; otherwise, or with a null node,
// the enemy keeps its present facing.
void Enemy::LookAt(const Platform::Transform* node) {
    Platform::Quaternion facing;
    if (node != nullptr && Platform::Math::LookRotationOnPlane(node->Position() - GetTransform()->Position(),
                                                               xzPlaneNormal, facing))
        GetTransform()->SetRotation(facing);
}

void Enemy::LookAtTarget() {
    if (Hero* target = LiveTarget()) LookAt(target->GetTransform());
}

void Enemy::SetAttack() {
    if (animator) animator->SetTrigger(AnimatorParamater::Attack);
}

void Enemy::SetAttackCoroutine() {
    if (crtAtk || !IsActiveAndEnabled()) return;
    crtAtk = StartRoutine(IeAtk());
}

void Enemy::StopAttackCoroutine() {
    if (crtAtk) StopRoutine(crtAtk);
    // The handle must be emptied as well as stopped, because SetAttackCoroutine takes a held
    // handle to mean that an attack is running.
    crtAtk = {};
}

// Has no end of its own: it loops until StopAttackCoroutine is called. A clip that reports
// completion after 0.65 s is therefore triggered about every 0.85 s.
Platform::Routine Enemy::IeAtk() {
    const Platform::WaitUntil complete{[this] { return IsAtkComplete; }};
    const Platform::WaitForSeconds pause{AttackPause};
    // Arriving at its own position does not advance the patrol, since IncreaseDotIndex ignores
    // arrivals during Attack.
    MoveTo(GetTransform()->Position());  // stops the walk
    while (true) {
        LookAtTarget();
        // Cleared before the trigger: a true left by the previous clip would end the wait below at
        // once.
        IsAtkComplete = false;
        SetAttack();
        co_await complete;
        co_await pause;
    }
}

void Enemy::MoveTo(const Platform::Vector3& destination) {
    // Rearms OnTargetReached, so that the arrival at the new destination counts.
    isOnTarget = false;
    if (!Finder) return;
    Finder->destination = destination;
    Finder->SearchPath();
}

void Enemy::OnTargetReached() {
    // The agent may report the same arrival repeatedly; only the first report after a MoveTo
    // counts.
    if (isOnTarget) return;
    isOnTarget = true;
    IncreaseDotIndex();
}

// With three waypoints, index 2 goes to 3 and wraps to 0; with one, 0 goes to 1 and back to 0, so
// the same point is searched again. The state test keeps an arrival during Chase or Attack from
// sending the soldier back to its patrol.
void Enemy::IncreaseDotIndex() {
    if (enemyState != EnemyState::Move || dotPositions.empty()) return;
    ++dotIndex;
    if (dotIndex >= static_cast<std::int32_t>(dotPositions.size())) dotIndex = 0;
    MoveTo(dotPositions[static_cast<std::size_t>(dotIndex)]);
}

void Enemy::HeroDieCallback(const HeroDieEvent& e) {
    // By kind, not by instance: the squad holds one hero of each kind. The dying hero raises the event
    // after it has marked itself dead, so only its being there counts.
    if (const Hero* target = targetAtk.Get(); target != nullptr && target->heroType == e.HeroType)
        targetAtk = nullptr;
}

void Enemy::GameOverCallback(const GameOverEvent& e) {
    (void)e;
    // None makes Update return at once, so no later frame can restart the attack or the walk clip.
    ChangeState(EnemyState::None);
    // A running attack would trigger its clip again over the dance.
    StopAttackCoroutine();
    HoldAgent(true);
    if (animator) animator->SetTrigger(AnimatorParamater::Dance);
}

void Enemy::HoldAgent(bool hold) {
    if (!Finder) return;
    Finder->canMove = !hold;
    Finder->canSearch = !hold;
}

void Enemy::TakeDamage(int damage) {
    if (Hp <= 0 || isDead) return;
    // In 64 bits: a huge hit (or a huge negative one) never wraps.
    const std::int64_t left = static_cast<std::int64_t>(Hp) - damage;
    Hp = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, MaxHp));
    // Runs before the death test, so an override sees Hp at 0 before SetDie is called.
    OnHpChanged();
    if (Hp <= 0) {
        SetDie();
        return;
    }
    if (!centerTrans) return;
    Platform::Transform* fx = SpawnEffect(static_cast<std::uint8_t>(EffectType::Blood),
                                          centerTrans->Position() + Platform::Vector3(0.0f, 0.1f, -0.1f));
    if (fx == nullptr) return;
    // Effects come from a pool, so the scale is set outright first; a reused one would otherwise
    // grow by 1.2 each time. A boss ends at 0.3 * 1.2 = 0.36.
    fx->SetLocalScale(Platform::Vector3(0.3f));
    if (GetSceneObject()->Name() == GameTags::Boss) fx->SetLocalScale(fx->LocalScale() * 1.2f);
}

void Enemy::SetDie() {
    if (isDead) return;
    // Set before any event goes out, so a listener that damages or kills this enemy again returns
    // at the guards. Hp is not touched here: after a direct call it may still be positive, which
    // is why IsAlive tests both.
    isDead = true;
    if (listeningHeroDie) EventManager::Instance().RemoveListener(this, &Enemy::HeroDieCallback);
    listeningHeroDie = false;
    if (centerTrans)
        if (Platform::Transform* fx =
                SpawnEffect(static_cast<std::uint8_t>(EffectType::HeroDie),
                            centerTrans->Position() + Platform::Vector3(0.0f, 0.2f, 0.0f)))
            fx->SetLocalEulerAngles(Platform::Vector3(-90.0f, 0.0f, 0.0f));
    HoldAgent(true);
    EventManager::Instance().Raise(EnemyDieEvent(enemyType));
    // The attack would keep turning the body and triggering clips while the ragdoll falls.
    StopAttackCoroutine();
    targetAtk = nullptr;
    if (ragdollToggle) ragdollToggle->AddForce(Platform::Vector3(0.0f, 3.5f, 0.0f));
    SetMateriaDie();
    Platform::Destroy(GetSceneObject(), RemovalDelay);
}

void Enemy::SetMateriaDie() {
    GameData* data = GameData::Current();
    if (data == nullptr || data->gameConfig.heroDieMats.empty()) return;
    const auto& mat = data->gameConfig.heroDieMats.front();
    for (const auto& renderer : myMaterials)
        if (renderer) {
            // A copy of the renderer's list, so the changes show only once SetMaterials hands it
            // back. An empty list is given one slot to carry the die material.
            auto slots = renderer->Materials();
            if (slots.empty()) slots.resize(1);
            for (auto& slot : slots) slot.CopyFrom(mat);
            renderer->SetMaterials(std::move(slots));
        }
}

Platform::Transform* Enemy::SpawnEffect(std::uint8_t type, const Platform::Vector3& at) const {
    GameData* data = GameData::Current();
    Effect* effect = data != nullptr
                         ? data->objectPooler.SpawnEffect(static_cast<EffectType>(type), at, nullptr)
                         : nullptr;
    return effect != nullptr ? effect->GetTransform() : nullptr;
}

bool Enemy::CheckUnitSetup(std::string& problem) const {
    if (!animator) {
        problem = "Enemy.animator: expected an Animator, found none";
        return false;
    }
    if (!centerTrans) {
        problem = "Enemy.centerTrans: expected a node, found none";
        return false;
    }
    return true;
}

// Stops at the first problem and writes the text only on failure. The kind is tested before the
// row lookup, whose message counts rows from 0: Archer is kind 2 and needs row 1. Without current
// game data the row test is skipped.
bool Enemy::CheckSetup(std::string& problem) const {
    const auto kind = static_cast<int>(enemyType);
    if (kind != static_cast<int>(EnemyType::Swordman) && kind != static_cast<int>(EnemyType::Archer)) {
        problem = "Enemy.enemyType: expected Swordman or Archer, found " +
                  (kind == 0 ? std::string("None") : std::to_string(kind));
        return false;
    }
    if (GameData* data = GameData::Current();
        data != nullptr && data->enemyDatas.Find(enemyType) == nullptr) {
        problem = "Enemy.enemyType: expected row " + std::to_string(kind - 1) + " in enemyDatas, found " +
                  std::to_string(data->enemyDatas.enemyDatas.size()) + " rows";
        return false;
    }
    const Platform::SceneObject* parent = dotListParent.Get();
    if (parent == nullptr) {
        problem = "Enemy.dotListParent: expected a waypoint parent, found none";
        return false;
    }
    if (parent->GetTransform()->Children().empty()) {
        problem = "Enemy.dotListParent: expected at least one waypoint, found no children";
        return false;
    }
    if (!rangeAtk) {
        problem = "Enemy.rangeAtk: expected a RangeSensor, found none";
        return false;
    }
    if (!rangeDetect) {
        problem = "Enemy.rangeDetect: expected a RangeSensor, found none";
        return false;
    }
    if (!Finder) {
        problem = "Enemy.Finder: expected a PathFinder, found none";
        return false;
    }
    return CheckUnitSetup(problem);
}

void Enemy::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("dotListParent", dotListParent);
    v.Field("centerTrans", centerTrans);
    v.Field("animator", animator);
    v.Field("enemyType", enemyType);
    v.Field("rangeAtk", rangeAtk);
    v.Field("rangeDetect", rangeDetect);
    v.Field("Finder", Finder);
    // SetInfo overwrites this value whenever the stats row is found.
    v.Field("Hp", Hp);
}

}  // namespace Trailblade
