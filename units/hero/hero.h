#pragma once
// A member of the squad: hit points and the stats row of its kind, walks where the stroke sends it through
// its PathFinder, runs its AI, attacks the weakest enemy in its attack sensor (the attack clip's events deal
// the damage), reacts to the restore and power-up boosters, and dies once: effect, HeroDieEvent, die
// material, ragdoll, object gone 3.5 s later.
//
// The stats row is shared by every hero of the kind (GameData::Current()->heroDatas): a power-up raises its
// ATK by DamagePowerUp while it runs. Every SetPowerUp adds the bonus (a second one during a running power-up
// too) and the hero takes off all it added exactly once, however its power-up ends: by time, by the hero's
// death, or by the hero's destruction with its level. So after a level every row's ATK is its data value.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/process/callback_list.h"
#include "game/data/hero_data.h"
#include "game/vocabulary/ai_state.h"
#include "game/vocabulary/hero_die_event.h"
#include "game/vocabulary/hero_type.h"
#include "game/vocabulary/used_booster_event.h"
#include "platform/anim/animator.h"
#include "platform/fx/particle_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/sensors/range_sensor.h"
#include "units/ai/ai_behaviour.h"
#include "units/ai/path_finder.h"

namespace Trailblade {

class Enemy;
struct GameData;
class HeroAttackEvent;
class RagdollToggle;

class Hero : public Platform::Behaviour {
public:
    Hero();
    ~Hero() override;

    // Hooks and fields.
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void VisitFields(Platform::FieldVisitor& v) override;
    // Whether the hero can be set up for a level (its kind, stats row, parts); else why, naming the field.
    virtual bool CheckSetup(std::string& problem) const;

    // Operations other components call.
    virtual void SetInfo();          // ready for the level; AI started in Idle
    virtual void InitAiBehaviour();  // a new PetAiBehaviour
    virtual void TakeDame(int hp);   // ignored when hp <= 0 or the hero is dead
    virtual void MoveTo(const Platform::Vector3& destination);
    virtual void SetAttack();
    virtual void SetMove();
    virtual bool IsRangeTarget();  // picks the weakest detected enemy as targetAtk
    virtual void MoveToTarget() {}
    void SetPowerUp();  // hit points and the shared row's ATK up; ends heroPowerUpTime s after the first
    void TakeDamageTarget();  // ATK to targetAtk (the attack clip's hit event)
    void LookAtTarget();
    void LookAt(const Platform::Transform* node);
    void SetAttackCoroutine();
    void StopAttackCoroutine();
    void SetDieAnim();
    void SetIdleAnim();  // the idle state's trigger
    void SetDie();
    void SetMateriaDie();  // heroDieMats[0] in every slot of every renderer below the hero
    void SetWin();
    void StartCalculateImidiately();
    void SetAnimatorSpeed(float speed);
    void SetMaterials(const Platform::AssetRef<Platform::Material>& material);
    void TakeDamageDie() { TakeDame(1000); }
    void AttackComplete() { IsAtkComplete = true; }
    void OnTargetReached();
    void UsedBoosterCallback(const UsedBoosterEvent& e);
    // Stops (true) or releases (false) the agent: canMove and canSearch together.
    void HoldAgent(bool hold);

    // Properties.
    AIBehaviour* AiBehaviour() const { return aiBehaviour.get(); }
    PathFinder* Finder() const { return pathFinder.Get(); }
    bool IsInBattle() const { return isInBattle; }
    bool IsAlive() const { return Hp > 0 && !isDead; }
    bool IsPowerUp = false;
    Platform::Ref<Enemy> targetAtk;
    std::int32_t Hp = 0;
    Platform::RoutineHandle crtAtk;

    // Template data.
    Platform::Ref<Platform::ParticleSystem> paticleTrail;
    Platform::Ref<Platform::Transform> centerTrans;
    Platform::Ref<Platform::MeshRenderer> skinMeshRender;
    Platform::Ref<Platform::RangeSensor> atkSensor;
    Platform::Ref<Platform::Animator> animalAnimator;
    Platform::Ref<PathFinder> pathFinder;
    HeroType heroType = HeroType::None;

    // Run time.
    std::vector<Platform::Ref<Platform::MeshRenderer>> myMaterials;  // every renderer below the hero
    Platform::Ref<RagdollToggle> ragdollToggle;
    HeroData* heroData = nullptr;  // the shared row of heroType
    AiState curAiState = AiState::Idle;
    std::unique_ptr<HeroDieEvent> heroDieEvent;
    bool isOnTarget = false;
    Nimbra::Core::Runtime::Process::CallbackList<> atkComplete;
    bool IsAtkComplete = false;
    Platform::Ref<HeroAttackEvent> petAtkEvent;
    float powerUpCoundown = 0.0f;  // seconds into the running power-up
    Platform::Vector3 xzPlaneNormal{0.0f, 1.0f, 0.0f};
    // The destination marker of the stroke, hidden by the hero that arrives; set by whoever orders the squad.
    Platform::Ref<Platform::SceneObject> targetPlace;

private:
    Platform::Routine IeAtk();
    Platform::Routine IeWin();
    // The effect of `type` from the pools at `at`; its transform, or null when there is none.
    Platform::Transform* SpawnEffect(std::uint8_t type, const Platform::Vector3& at) const;
    void EndPowerUp();

    std::unique_ptr<AIBehaviour> aiBehaviour;
    bool isInBattle = false;
    bool isDead = false;
    bool listening = false;
    std::int32_t bonusAdded = 0;   // what this hero's running power-up added to its row's ATK
    GameData* rowOwner = nullptr;  // the data heroData belongs to (the bonus goes back only while it runs)
    Nimbra::Core::Runtime::Process::CallbackList<>::Id atkCompleteId = 0;
};

}  // namespace Trailblade
