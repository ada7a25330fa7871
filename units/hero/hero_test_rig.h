#pragma once
// Test helper: the parts a hero object needs to be set up, built in code on an object that
// carries a Hero (live or template), and a dummy enemy. The attack clip is short and plain: the blow at
// 0.25 s (the melee hit, or the release of an arrow or a strike), the end at 0.5 s.

#include <functional>
#include <memory>
#include <string>

#include "game/data/game_data.h"
#include "platform/anim/animator.h"
#include "platform/components/engine_components.h"
#include "platform/fx/lightning_bolt.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/material.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/sensors/range_sensor.h"
#include "units/ai/ai_components.h"
#include "units/attack/attack_components.h"
#include "units/attack/hero_arrow.h"
#include "units/attack/hero_attack_event.h"
#include "units/attack/lightning_controller.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"
#include "units/hero/hero_components.h"
#include "units/ragdoll/ragdoll_components.h"
#include "units/ragdoll/ragdoll_toggle.h"

namespace Trailblade::TestRig {

constexpr float BlowTime = 0.25f;  // seconds into the attack clip
constexpr float ClipTime = 0.5f;   // the attack clip's length; its end event

// The component types the parts are made of, so that copies of them (the arrow) can be made.
inline void RegisterParts() {
    Platform::RegisterEngineComponents();
    RegisterAiComponents();
    RegisterAttackComponents();
    RegisterHeroComponents();
    RegisterRagdollComponents();
}

inline std::shared_ptr<const Platform::AnimatorController> Controller(bool ranged) {
    const std::string blow = ranged ? "OnRangeAttack" : "OnMeleeAttack";
    const std::string text = R"({
  "triggers": ["Idle", "Move", "Attack", "Die", "Win"],
  "states": [
    {"name": "Idle", "clip": {"duration": 1, "loop": true}},
    {"name": "Move", "clip": {"duration": 1, "loop": true}},
    {"name": "Attack", "clip": {"duration": 0.5,
      "events": [{"time": 0.25, "name": ")" +
                             blow + R"("}, {"time": 0.5, "name": "OnAttackComplete"}]}},
    {"name": "Die", "clip": {"duration": 0.5}},
    {"name": "Win", "clip": {"duration": 1, "loop": true}}
  ],
  "transitions": [
    {"from": "*", "to": "Die", "trigger": "Die"},
    {"from": "*", "to": "Idle", "trigger": "Idle", "canTransitionToSelf": true},
    {"from": "*", "to": "Move", "trigger": "Move", "canTransitionToSelf": true},
    {"from": "*", "to": "Attack", "trigger": "Attack", "canTransitionToSelf": true},
    {"from": "*", "to": "Win", "trigger": "Win"},
    {"from": "Attack", "to": "Idle", "exitTime": 1}
  ]
})";
    return Platform::AnimatorController::Parse(text,
                                               ranged ? "ranged.controller.json" : "melee.controller.json");
}

// Makes a child object: the live or template form of the hero's own object.
using MakeChild = std::function<Platform::SceneObject*(const std::string&, Platform::Transform*)>;

inline MakeChild Live(Platform::Engine& engine) {
    return [&engine](const std::string& n, Platform::Transform* p) { return engine.CreateObject(n, p); };
}
inline MakeChild Dormant(Platform::Engine& engine) {
    return
        [&engine](const std::string& n, Platform::Transform* p) { return engine.CreateTemplateObject(n, p); };
}

// Everything Hero::CheckSetup asks of `hero`'s object, for its heroType.
inline void AddParts(Hero& hero, const MakeChild& make) {
    Platform::SceneObject* o = hero.GetSceneObject();
    if (const int layer = Platform::Layers::NameToLayer("Hero"); layer >= 0) o->SetLayer(layer);
    o->AddComponent<Platform::Rigidbody>()->SetKinematic(true);
    auto* body = o->AddComponent<Platform::CapsuleCollider>();
    body->SetRadius(0.3f);
    body->SetHeight(1.6f);
    body->SetCenter({0, 0.8f, 0});
    hero.pathFinder = o->AddComponent<PathFinder>();
    auto* sensor = o->AddComponent<Platform::RangeSensor>();
    sensor->RequireComponent<Enemy>();
    hero.atkSensor = sensor;
    o->AddComponent<RagdollToggle>();
    Platform::SceneObject* center = make("Center", o->GetTransform());
    center->GetTransform()->SetLocalPosition({0, 1, 0});
    hero.centerTrans = center->GetTransform();
    Platform::SceneObject* rig = make("Rig", o->GetTransform());
    auto* animator = rig->AddComponent<Platform::Animator>();
    const bool ranged = hero.heroType == HeroType::Archer || hero.heroType == HeroType::Mage;
    animator->controller.Set(ranged ? "ranged" : "melee", Controller(ranged));
    hero.animalAnimator = animator;
    auto* events = rig->AddComponent<HeroAttackEvent>();
    if (ranged) {
        Platform::SceneObject* fire = make("PosFire", o->GetTransform());
        fire->GetTransform()->SetLocalPosition({0, 1.2f, 0.3f});
        events->posFire = fire->GetTransform();
    }
    if (hero.heroType == HeroType::Mage) {
        Platform::SceneObject* bolt = make("Lightning", o->GetTransform());
        bolt->AddComponent<Platform::LightningBolt>();
        events->lightningController = bolt->AddComponent<LightningController>();
    }
}

// The game data's parts the heroes need besides their rows: the death material and the arrow's template.
inline void AddDataParts(GameData& data, Platform::Engine& engine) {
    RegisterParts();
    data.gameConfig.heroDieMats.resize(1);
    data.gameConfig.heroDieMats[0].Set("dead", Platform::Material::Make("dead", {0.3f, 0.3f, 0.3f, 1}));
    if (data.gameConfig.arrowSpeed <= 0.0f) data.gameConfig.arrowSpeed = 12.0f;
    Platform::SceneObject* arrow = engine.CreateTemplateObject("hero arrow");
    auto* rigid = arrow->AddComponent<Platform::Rigidbody>();
    rigid->SetUseGravity(false);
    auto* tip = arrow->AddComponent<Platform::SphereCollider>();
    tip->SetRadius(0.1f);
    tip->SetTrigger(true);
    arrow->AddComponent<HeroArrow>();
    data.objectPooler.bullets = {nullptr, arrow};
}

// A dummy soldier on layer "Enemy": a body the sensors and arrows find, its centre 1 unit up. Set its Hp
// after its first frame (its Start takes the row's).
inline Enemy* AddDummyEnemy(Platform::Engine& engine, const std::string& name, const Platform::Vector3& at,
                            Platform::Transform* parent) {
    Platform::SceneObject* o = engine.CreateObject(name, parent);
    o->GetTransform()->SetPosition(at);
    if (const int layer = Platform::Layers::NameToLayer("Enemy"); layer >= 0) o->SetLayer(layer);
    o->AddComponent<Platform::Rigidbody>()->SetKinematic(true);
    auto* body = o->AddComponent<Platform::CapsuleCollider>();
    body->SetRadius(0.35f);
    body->SetHeight(1.8f);
    body->SetCenter({0, 0.9f, 0});
    Platform::SceneObject* center = engine.CreateObject("Center", o->GetTransform());
    center->GetTransform()->SetLocalPosition({0, 1, 0});
    Enemy* enemy = o->AddComponent<Enemy>();
    enemy->enemyType = EnemyType::Swordman;
    enemy->centerTrans = center->GetTransform();
    return enemy;
}

}  // namespace Trailblade::TestRig
