#pragma once
// Base of the enemy soldiers and the boss: hit points from the stats row of its kind, damage with a blood
// effect, and one death (EnemyDieEvent, ragdoll, die material, object gone 3.5 s later). A dead enemy takes
// no further damage. Patrol, chase and attack come with the soldiers' own behaviour.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/enemy_data.h"
#include "game/vocabulary/enemy_state.h"
#include "game/vocabulary/enemy_type.h"
#include "game/vocabulary/game_over_event.h"
#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/sensors/range_sensor.h"
#include "units/ai/path_finder.h"

namespace Trailblade {

class RagdollToggle;

class Enemy : public Platform::Behaviour {
public:
    static constexpr std::int32_t MaxHp = 10000000;

    void Start() override;
    void OnDestroy() override;
    void VisitFields(Platform::FieldVisitor& v) override;
    // Whether the unit can be set up for a level; else why, naming the field. The boss adds its own parts.
    virtual bool CheckSetup(std::string& problem) const;

    virtual void SetInfo();
    virtual void SetDie();
    virtual void TakeDamage(int damage);
    virtual void MoveTo(const Platform::Vector3& destination);
    virtual void SetAttack();
    void GameOverCallback(const GameOverEvent& e);
    void SetMateriaDie();
    bool IsAlive() const { return Hp > 0; }

    // Template data.
    Platform::Ref<Platform::SceneObject> dotListParent;
    Platform::Ref<Platform::Transform> centerTrans;
    Platform::Ref<Platform::Animator> animator;
    EnemyType enemyType = EnemyType::None;
    Platform::Ref<Platform::RangeSensor> rangeAtk;
    Platform::Ref<Platform::RangeSensor> rangeDetect;
    Platform::Ref<PathFinder> Finder;

    // Run time.
    std::vector<Platform::Ref<Platform::MeshRenderer>> myMaterials;
    Platform::Ref<RagdollToggle> ragdollToggle;
    EnemyData* enemyData = nullptr;
    EnemyState enemyState = EnemyState::None;
    std::int32_t Hp = 0;
    Platform::Vector3 xzPlaneNormal{0.0f, 1.0f, 0.0f};

protected:
    // After every hit that changed Hp (the boss shows it on its bar).
    virtual void OnHpChanged() {}
    // The effect of `type` from the pools at `at`; its transform, or null when there is none.
    Platform::Transform* SpawnEffect(std::uint8_t type, const Platform::Vector3& at) const;

private:
    bool listening = false;
};

}  // namespace Trailblade
