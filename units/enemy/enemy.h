#pragma once
// Base of the enemy soldiers and the boss. A soldier patrols the children of `dotListParent` in order and
// round again, chases the weakest hero of the squad once its detection sensor sees a hero, attacks while its
// attack sensor does (the attack clip's events deal the hit or loose the arrow), forgets a target whose kind
// died, and freezes dancing at game over. Hit points come from the stats row of its kind; damage shows
// blood, and the hit that takes it to 0 is its one death: effect, EnemyDieEvent, ragdoll, die material,
// object gone 3.5 s later. A dead soldier takes no further damage, attacks no more and stands out of the
// state machine while its ragdoll falls.
//
// The boss replaces the per-frame step, SetInfo and SetDie; its set-up check uses CheckUnitSetup (it does
// not patrol) and adds its own parts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/enemy_data.h"
#include "game/vocabulary/enemy_change_state_event.h"
#include "game/vocabulary/enemy_state.h"
#include "game/vocabulary/enemy_type.h"
#include "game/vocabulary/game_over_event.h"
#include "game/vocabulary/hero_die_event.h"
#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/routine/routine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/sensors/range_sensor.h"
#include "units/ai/path_finder.h"

namespace Trailblade {

class EnemyAtkEvent;
class Hero;
class RagdollToggle;

class Enemy : public Platform::Behaviour {
public:
    static constexpr std::int32_t MaxHp = 10000000;
    static constexpr float AttackPause = 0.2f;   // seconds between the end of an attack clip and the next
    static constexpr float RemovalDelay = 3.5f;  // seconds from the death to the object's removal

    Enemy();
    ~Enemy() override;

    // Hooks and fields.
    void Start() override;
    void Update() override;  // the soldier's state machine (the boss replaces it)
    void OnDestroy() override;
    void VisitFields(Platform::FieldVisitor& v) override;
    // Whether the unit can be set up for a level; else why, naming the field. A soldier needs its kind's
    // stats row, its waypoints, both sensors, its agent, animator and centre.
    virtual bool CheckSetup(std::string& problem) const;

    // Operations other components call.
    virtual void SetInfo();               // ready for the level: stats, waypoints, walking to the first
    virtual void SetDie();                // once
    virtual void TakeDamage(int damage);  // ignored once dead; never below 0 or above MaxHp
    virtual void MoveTo(const Platform::Vector3& destination);
    virtual void SetAttack();             // the "Attack" trigger
    void ChangeState(EnemyState _state);  // raises the state change every call
    Hero* GetTarget() const;              // the weakest living hero of the squad, the earlier one on a tie
    void LookAt(const Platform::Transform* node);  // turns about the vertical axis only
    void LookAtTarget();
    void SetAttackCoroutine();
    void StopAttackCoroutine();
    void OnTargetReached();
    void IncreaseDotIndex();  // on to the next waypoint, round again after the last (in Move only)
    void SetMateriaDie();
    void GameOverCallback(const GameOverEvent& e);
    void HeroDieCallback(const HeroDieEvent& e);
    bool IsAlive() const { return Hp > 0 && !isDead; }
    bool IsDead() const { return isDead; }
    // A live hero, or null: a destroyed or dead target counts as none.
    Hero* LiveTarget() const;

    // Template data.
    Platform::Ref<Platform::SceneObject> dotListParent;  // its direct children are the waypoints
    Platform::Ref<Platform::Transform> centerTrans;
    Platform::Ref<Platform::Animator> animator;
    EnemyType enemyType = EnemyType::None;
    Platform::Ref<Platform::RangeSensor> rangeAtk;
    Platform::Ref<Platform::RangeSensor> rangeDetect;
    Platform::Ref<PathFinder> Finder;

    // Run time.
    Platform::Ref<EnemyAtkEvent> enemyAtkEvent;                      // on the animator's object
    std::vector<Platform::Ref<Platform::MeshRenderer>> myMaterials;  // every renderer below the enemy
    Platform::Ref<RagdollToggle> ragdollToggle;
    EnemyData* enemyData = nullptr;  // the row of enemyType
    Platform::Ref<Hero> targetAtk;
    std::vector<Platform::Ref<Platform::Transform>> dots;
    std::vector<Platform::Vector3> dotPositions;  // world positions of the waypoints when set up
    std::int32_t dotIndex = 0;                    // the waypoint being walked to
    bool IsAtkComplete = false;
    bool isOnTarget = false;
    EnemyState enemyState = EnemyState::None;
    std::unique_ptr<EnemyChangeStateEvent> enemyChangeStateEvent;
    std::int32_t Hp = 0;
    Platform::RoutineHandle crtAtk;
    Platform::Vector3 xzPlaneNormal{0.0f, 1.0f, 0.0f};

protected:
    // After every hit that changed Hp (the boss shows it on its bar).
    virtual void OnHpChanged() {}
    // The parts every enemy needs (animator, centre); the soldier's check adds the patrol and its sensors.
    bool CheckUnitSetup(std::string& problem) const;
    // The effect of `type` from the pools at `at`; its transform, or null when there is none.
    Platform::Transform* SpawnEffect(std::uint8_t type, const Platform::Vector3& at) const;
    // Stops (true) or releases (false) the agent: canMove and canSearch together.
    void HoldAgent(bool hold);

private:
    Platform::Routine IeAtk();
    void UpdateMoveAnim();

    bool listening = false;         // GameOverEvent
    bool listeningHeroDie = false;  // HeroDieEvent, from SetInfo to the death
    bool isDead = false;
};

}  // namespace Trailblade
