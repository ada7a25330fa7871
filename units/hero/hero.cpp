/*
 * Runs one hero's life in battle: set-up from a data row, movement, attacks, hits, temporary
 * power-ups, victory and death. SetInfo must find a row before anything else works, because it
 * builds the AI that Update ticks and the row that supplies attack damage. Movement goes through
 * the path finder, whose arrival callback puts the AI back to idle; attacks loop in a coroutine
 * that picks a new target after each swing. Power-ups write their bonus into a row shared by
 * heroes of the same kind, so each way out of a power-up has to pass through EndPowerUp.
 */
#include "units/hero/hero.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/event/event_manager.h"
#include "game/data/game_data.h"
#include "game/vocabulary/animator_paramater.h"
#include "game/vocabulary/animator_paramerter.h"
#include "game/vocabulary/effect_type.h"
#include "game/vocabulary/game_tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"
#include "platform/tween/tweens.h"
#include "ui/effects/effect.h"
#include "units/ai/pet_ai_behaviour.h"
#include "units/attack/hero_attack_event.h"
#include "units/attack/lightning_controller.h"
#include "units/enemy/enemy.h"
#include "units/ragdoll/ragdoll_toggle.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;

// Upper bound for the Hp that TakeDame leaves after a hit.
constexpr std::int32_t MaxHp = 10000;

// Null while no GameData is current, so callers test the result before reading a setting.
GameConfig* Config() {
    GameData* data = GameData::Current();
    return data != nullptr ? &data->gameConfig : nullptr;
}

}  // namespace

Hero::Hero() = default;
Hero::~Hero() = default;

// Despite its name, myMaterials holds the renderers found here; SetMateriaDie later walks them to
// recolour the whole body. The arrival callback captures this hero, and OnTargetReached filters
// repeated calls.
void Hero::Start() {
    std::vector<Platform::MeshRenderer*> renderers;
    GetComponentsInChildren(renderers);
    myMaterials.assign(renderers.begin(), renderers.end());
    if (pathFinder) pathFinder->_OnTargetReached = [this] { OnTargetReached(); };
}

// May run more than once: the listening flag and the zero test on atkCompleteId keep a repeat call
// from registering either callback twice. The old bonus must be given back before heroData is
// looked up again, since EndPowerUp subtracts from the row that heroData still points to. Without
// a row the method returns before the AI is created and before isInBattle is set.
void Hero::SetInfo() {
    if (!listening) EventManager::Instance().AddListener(this, &Hero::UsedBoosterCallback);
    listening = true;
    if (atkCompleteId == 0) atkCompleteId = atkComplete.Add([this] { AttackComplete(); });
    ragdollToggle = GetComponent<RagdollToggle>();
    petAtkEvent = animalAnimator ? animalAnimator->GetComponent<HeroAttackEvent>() : nullptr;
    if (petAtkEvent) petAtkEvent->hero = this;
    GameData* data = GameData::Current();
    EndPowerUp();  // set up again: the row gets what a running power-up added back first
    heroData = data != nullptr ? data->heroDatas.Find(heroType) : nullptr;
    // Remembers which GameData the row belongs to, so EndPowerUp can tell whether the heroData
    // pointer may still be followed.
    rowOwner = data;
    if (heroData == nullptr) return;  // no row for this kind: the hero cannot be set up
    if (atkSensor) atkSensor->SetRange(heroData->RangeAtk);
    Hp = heroData->HP;
    if (pathFinder) pathFinder->maxSpeed = heroData->MoveSpeed;
    InitAiBehaviour();
    isInBattle = true;
    aiBehaviour->StartCalculating();
    IsPowerUp = false;
    powerUpCoundown = 0.0f;
    if (paticleTrail) paticleTrail->Stop(true, Platform::ParticleStopBehavior::StopEmittingAndClear);
}

void Hero::InitAiBehaviour() {
    aiBehaviour = std::make_unique<PetAiBehaviour>(this);
}

// The AI is ticked only in battle, but the power-up timer runs regardless. The comparison is
// strict, so the bonus ends on the first frame past heroPowerUpTime. The shrink to 2.0 belongs to
// this timed ending alone; death and removal call EndPowerUp without starting a tween.
void Hero::Update() {
    const float dt = Platform::Time::DeltaTime();
    if (isInBattle && aiBehaviour) {
        aiBehaviour->Update(dt);
        curAiState = aiBehaviour->GetCurrentState();
    }
    if (IsPowerUp) {
        powerUpCoundown += dt;
        const GameConfig* config = Config();
        if (config != nullptr && powerUpCoundown > config->heroPowerUpTime) {
            EndPowerUp();
            Platform::Tweens::Scale(GetTransform(), 2.0f, 0.3f).SetEase(Platform::Ease::InBack);
        }
    }
}

// Takes back exactly what SetPowerUp added: with ATK at 50 and two bonuses of 10, the row reads
// 70, bonusAdded is 20, and the row returns to 50. Zeroing bonusAdded makes a further call
// harmless, which matters because SetDie and later OnDestroy both come here. The Hp gained from
// the power-up is kept.
void Hero::EndPowerUp() {
    // Rows of data that has been replaced since are not this hero's to change.
    if (bonusAdded != 0 && heroData != nullptr && GameData::Current() == rowOwner)
        heroData->ATK -= bonusAdded;
    bonusAdded = 0;
    IsPowerUp = false;
    powerUpCoundown = 0.0f;
}

void Hero::OnDestroy() {
    // A hero removed with its power-up running (its level replaced) gives the bonus back, so the shared row
    // never keeps it.
    EndPowerUp();
    if (listening) EventManager::Instance().RemoveListener(this, &Hero::UsedBoosterCallback);
    listening = false;
}

// Zero or negative damage is ignored, so this cannot heal. The subtraction is done in 64 bits and
// then clamped: 30 Hp hit for 50 gives -20, which becomes 0 and leads to SetDie. A fatal hit
// returns early and shows the death effect instead of blood.
void Hero::TakeDame(int hp) {
    if (hp <= 0 || isDead) return;
    const std::int64_t left = static_cast<std::int64_t>(Hp) - hp;
    Hp = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, MaxHp));
    if (Hp == 0) {
        SetDie();
        return;
    }
    if (centerTrans)
        if (Platform::Transform* fx =
                SpawnEffect(static_cast<std::uint8_t>(EffectType::Blood),
                            centerTrans->Position() + Platform::Vector3(0.0f, 0.1f, -0.1f)))
            fx->SetLocalScale(Platform::Vector3(0.3f));
}

void Hero::SetDie() {
    if (isDead) return;
    // Set before anything else, so that a call to SetDie or TakeDame made while the event below is
    // being handled returns at once.
    isDead = true;
    if (paticleTrail) paticleTrail->Stop(true, Platform::ParticleStopBehavior::StopEmittingAndClear);
    if (centerTrans)
        if (Platform::Transform* fx =
                SpawnEffect(static_cast<std::uint8_t>(EffectType::HeroDie),
                            centerTrans->Position() + Platform::Vector3(0.0f, 0.2f, 0.0f)))
            fx->SetLocalEulerAngles(Platform::Vector3(-90.0f, 0.0f, 0.0f));
    if (listening) EventManager::Instance().RemoveListener(this, &Hero::UsedBoosterCallback);
    listening = false;
    atkComplete.Remove(atkCompleteId);
    atkCompleteId = 0;
    if (animalAnimator) animalAnimator->speed = 1.0f;
    if (atkSensor) atkSensor->SetEnabled(false);
    if (!heroDieEvent) heroDieEvent = std::make_unique<HeroDieEvent>();
    // Stops Update from ticking the AI during the seconds the body remains in the scene.
    isInBattle = false;
    HoldAgent(true);
    if (aiBehaviour) aiBehaviour->Stop();
    // Death ends a running power-up: the living of its kind no longer hit harder for it.
    EndPowerUp();
    heroDieEvent->HeroType = heroType;
    EventManager::Instance().Raise(*heroDieEvent);
    std::vector<Platform::Collider*> own;
    GetComponents(own);
    // All colliders on the hero's own object go off; GetComponents does not reach into the
    // children.
    for (Platform::Collider* c : own) c->SetEnabled(false);
    SetDieAnim();
    // Clears the crtAtk handle as well as stopping the routine; StopAllRoutines then ends the
    // others, such as a pending IeWin.
    StopAttackCoroutine();
    StopAllRoutines();
    SetMateriaDie();
    if (ragdollToggle) ragdollToggle->AddForce(Platform::Vector3(0.0f, 2.5f, 0.0f));
    // The object stays for 3.5 seconds so the fall can be seen. OnDestroy then finds the listener
    // gone and no bonus left to return.
    Platform::Destroy(GetSceneObject(), 3.5f);
}

// Every slot of every renderer receives the first death material, so a mesh with three slots gets
// three copies and no part keeps its living look. The slots are edited in a local list, which
// takes effect through SetMaterials.
void Hero::SetMateriaDie() {
    const GameConfig* config = Config();
    if (config == nullptr || config->heroDieMats.empty()) return;
    for (const auto& renderer : myMaterials)
        if (renderer) {
            auto slots = renderer->Materials();
            if (slots.empty()) slots.resize(1);  // drawn with the default material: the corpse is grey too
            for (auto& slot : slots) slot.CopyFrom(config->heroDieMats.front());
            renderer->SetMaterials(std::move(slots));
        }
}

void Hero::MoveTo(const Platform::Vector3& destination) {
    if (paticleTrail) paticleTrail->Play();
    SetMove();
    if (pathFinder) {
        // The destination has to be in place before SearchPath, or the search would run towards
        // the previous point.
        pathFinder->destination = destination;
        pathFinder->SearchPath();
    }
    // Re-arms OnTargetReached, which ignores calls while this flag is true.
    isOnTarget = false;
}

// Only the first arrival after a MoveTo has an effect; later calls would otherwise force the AI
// back to idle in the middle of other work.
void Hero::OnTargetReached() {
    if (isOnTarget) return;
    isOnTarget = true;
    if (aiBehaviour) aiBehaviour->ChangeState(AiState::Idle);
    if (paticleTrail) paticleTrail->Stop(true, Platform::ParticleStopBehavior::StopEmitting);
    if (targetPlace) targetPlace->SetActive(false);
}

// The timer is left alone: with a duration of 10 seconds, a second power-up at second 6 ends
// together with the first, just after second 10. The ATK change goes to the shared row and is
// mirrored in bonusAdded, and the two must stay in step for EndPowerUp to restore the row.
void Hero::SetPowerUp() {
    const GameConfig* config = Config();
    if (config == nullptr || isDead) return;
    Hp += config->HpPowerUp;
    // A second power-up while one runs adds its bonus too (and keeps the running time): both go at its end.
    if (heroData != nullptr) {
        heroData->ATK += config->DamagePowerUp;
        bonusAdded += config->DamagePowerUp;
    }
    IsPowerUp = true;
    Platform::Tweens::Scale(GetTransform(), 3.5f, 0.5f).SetEase(Platform::Ease::OutBack);
    SpawnEffect(static_cast<std::uint8_t>(EffectType::PowerUp),
                GetTransform()->Position() + Platform::Vector3(0.0f, 1.0f / 3.0f, 0.0f));
}

// Reacts to RestoreHp boosters only. The effect needs centerTrans, but the healing happens without
// it.
void Hero::UsedBoosterCallback(const UsedBoosterEvent& e) {
    if (e.BoosterType != BoosterType::RestoreHp || isDead) return;
    const GameConfig* config = Config();
    if (config == nullptr) return;
    if (centerTrans)
        SpawnEffect(static_cast<std::uint8_t>(EffectType::HpReduce),
                    centerTrans->Position() + Platform::Vector3(0.0f, 1.0f / 3.0f, 0.0f));
    Hp += config->HpReagain;
}

// Besides answering, this chooses the target: the living enemy with the least Hp. For Hp values
// 40, 0, 25 and 25 it takes the third, since the dead one is skipped and an equal value does not
// replace an earlier find. When nothing qualifies, targetAtk keeps its former value.
bool Hero::IsRangeTarget() {
    if (!atkSensor) return false;
    const std::vector<Platform::SceneObject*>& found = atkSensor->Detected();
    Enemy* weakest = nullptr;
    for (Platform::SceneObject* o : found) {
        // A dead enemy's shape normally leaves the sensor with its ragdoll; one that lingers is no target.
        Enemy* e = o->GetComponent<Enemy>();
        if (e != nullptr && e->Hp > 0 && (weakest == nullptr || e->Hp < weakest->Hp)) weakest = e;
    }
    if (weakest == nullptr) return false;
    targetAtk = weakest;
    return true;
}

// Reads ATK from the row at the moment of the hit, so a running power-up counts. Mage hits also
// shake the enemy, except one whose object carries the Boss name.
void Hero::TakeDamageTarget() {
    Enemy* target = targetAtk.Get();
    if (target == nullptr || heroData == nullptr) return;
    target->TakeDamage(heroData->ATK);
    if (heroType == HeroType::Mage && target && target->GetSceneObject()->Name() != GameTags::Boss)
        Platform::Tweens::ShakeRotation(target->GetTransform(), 0.15f, 10.0f, 100, 90.0f, false);
}

void Hero::LookAtTarget() {
    if (Enemy* target = targetAtk.Get()) LookAt(target->GetTransform());
}

// Turns only within the plane given by xzPlaneNormal. The rotation is applied only if
// LookRotationOnPlane reports success, so facing is never used unfilled.
void Hero::LookAt(const Platform::Transform* node) {
    Platform::Quaternion facing;
    if (node != nullptr && Platform::Math::LookRotationOnPlane(node->Position() - GetTransform()->Position(),
                                                               xzPlaneNormal, facing))
        GetTransform()->SetRotation(facing);
}

// A live crtAtk handle means an attack loop is already running, and a second one is not started
// beside it.
void Hero::SetAttackCoroutine() {
    if (crtAtk || !IsActiveAndEnabled()) return;
    crtAtk = StartRoutine(IeAtk());
}

void Hero::StopAttackCoroutine() {
    if (crtAtk) StopRoutine(crtAtk);
    crtAtk = {};
}

// Each pass faces the target, triggers the swing, waits for its completion, then asks
// IsRangeTarget for the next target. The loop deals no damage itself; that is the work of
// TakeDamageTarget.
Platform::Routine Hero::IeAtk() {
    const Platform::WaitUntil complete{[this] { return IsAtkComplete; }};
    const Platform::WaitForSeconds pause{0.2f};
    while (true) {
        LookAtTarget();
        // Lowered before the trigger, because a true value left from the previous swing would end
        // the wait immediately.
        IsAtkComplete = false;
        SetAttack();
        co_await complete;
        co_await Platform::WaitForEndOfFrame{};
        if (!IsRangeTarget()) {
            // The handle is dropped before the state change, so SetAttackCoroutine can start a new
            // loop from then on and StopAttackCoroutine has nothing stale to stop.
            crtAtk = {};
            if (aiBehaviour) aiBehaviour->ChangeState(AiState::Idle);
            co_return;
        }
        co_await pause;
    }
}

void Hero::SetAttack() {
    if (animalAnimator) animalAnimator->SetTrigger(AnimatorParamater::Attack);
}

void Hero::SetMove() {
    if (animalAnimator) animalAnimator->SetTrigger(AnimatorParamerter::Move);
}

void Hero::SetDieAnim() {
    if (animalAnimator) animalAnimator->SetTrigger(AnimatorParamerter::Die);
}

void Hero::SetIdleAnim() {
    if (animalAnimator) animalAnimator->SetTrigger(AnimatorParamater::Idle);
}

// Moving and path searching are switched together, so a held hero neither walks nor looks for a
// route.
void Hero::HoldAgent(bool hold) {
    if (!pathFinder) return;
    pathFinder->canMove = !hold;
    pathFinder->canSearch = !hold;
}

// The hero stands idle at normal animation speed first; IeWin fires the win trigger one second
// later.
void Hero::SetWin() {
    HoldAgent(true);
    if (aiBehaviour) aiBehaviour->ChangeState(AiState::Idle);
    SetAnimatorSpeed(1.0f);
    if (IsActiveAndEnabled()) StartRoutine(IeWin());
}

Platform::Routine Hero::IeWin() {
    co_await Platform::WaitForSeconds{1.0f};
    if (animalAnimator) animalAnimator->SetTrigger(AnimatorParamater::Win);
}

void Hero::StartCalculateImidiately() {
    isInBattle = true;
    if (aiBehaviour) aiBehaviour->StartCalculating();
}

void Hero::SetAnimatorSpeed(float speed) {
    if (animalAnimator) animalAnimator->speed = speed;
}

void Hero::SetMaterials(const Platform::AssetRef<Platform::Material>& material) {
    if (skinMeshRender) skinMeshRender->SetMaterial(material);
}

// Returns null when there is no GameData or the pooler yields no effect, so callers check before
// they scale or rotate the result.
Platform::Transform* Hero::SpawnEffect(std::uint8_t type, const Platform::Vector3& at) const {
    GameData* data = GameData::Current();
    Effect* effect = data != nullptr
                         ? data->objectPooler.SpawnEffect(static_cast<EffectType>(type), at, nullptr)
                         : nullptr;
    return effect != nullptr ? effect->GetTransform() : nullptr;
}

// Reports the first problem found and stops there. Checks that need GameData are skipped while
// none is current, so a true result then covers only the hero's own parts.
bool Hero::CheckSetup(std::string& problem) const {
    const auto kind = static_cast<int>(heroType);
    if (kind < static_cast<int>(HeroType::Barbarian) || kind > static_cast<int>(HeroType::Assasin)) {
        problem = "Hero.heroType: expected one of the five kinds, found " + std::to_string(kind);
        return false;
    }
    GameData* data = GameData::Current();
    if (data != nullptr && data->heroDatas.Find(heroType) == nullptr) {
        // The message counts rows from zero: kind 3 is reported as row 2.
        problem = "Hero.heroType: expected row " + std::to_string(kind - 1) + " in heroDatas, found " +
                  std::to_string(data->heroDatas.heroDatas.size()) + " rows";
        return false;
    }
    const auto missing = [&problem](const char* field, const char* expected) {
        problem = std::string(field) + ": expected " + expected + ", found none";
        return false;
    };
    if (!atkSensor) return missing("Hero.atkSensor", "a RangeSensor");
    if (!pathFinder) return missing("Hero.pathFinder", "a PathFinder");
    if (!animalAnimator) return missing("Hero.animalAnimator", "an Animator");
    // Looked up on the object rather than read from the ragdollToggle field, which stays empty
    // until SetInfo has run.
    if (GetComponent<RagdollToggle>() == nullptr)
        return missing("Hero.ragdollToggle", "a RagdollToggle on the hero's object");
    if (data != nullptr && data->gameConfig.heroDieMats.empty())
        return missing("GameConfig.heroDieMats", "one material or more");
    const HeroAttackEvent* events = animalAnimator->GetComponent<HeroAttackEvent>();
    if (events == nullptr)
        return missing("Hero.animalAnimator", "a HeroAttackEvent on the animator's object");
    if ((heroType == HeroType::Archer || heroType == HeroType::Mage) && !events->posFire)
        return missing("HeroAttackEvent.posFire", "the fire point of a ranged hero");
    if (heroType == HeroType::Mage) {
        const LightningController* lightning = events->lightningController.Get();
        if (lightning == nullptr)
            return missing("HeroAttackEvent.lightningController", "a LightningController");
        // Either source will do: the assigned field or a LightningBolt on the same object.
        if (!lightning->lightning && lightning->GetComponent<Platform::LightningBolt>() == nullptr)
            return missing("LightningController.lightning", "a LightningBolt on its object");
    }
    return true;
}

// Covers the parts and the kind a hero is configured with. What SetInfo finds for itself, such as
// heroData, ragdollToggle and petAtkEvent, is not listed.
void Hero::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("paticleTrail", paticleTrail);
    v.Field("centerTrans", centerTrans);
    v.Field("skinMeshRender", skinMeshRender);
    v.Field("atkSensor", atkSensor);
    v.Field("animalAnimator", animalAnimator);
    v.Field("pathFinder", pathFinder);
    v.Field("heroType", heroType);
}

}  // namespace Trailblade
