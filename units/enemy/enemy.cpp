#include "units/enemy/enemy.h"

#include <algorithm>

#include "core/event/event_manager.h"
#include "game/data/game_data.h"
#include "game/vocabulary/animator_paramater.h"
#include "game/vocabulary/enemy_die_event.h"
#include "game/vocabulary/game_tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "ui/effects/effect.h"
#include "units/ragdoll/ragdoll_toggle.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::EventManager::EventManager;

}  // namespace

void Enemy::Start() {
    EventManager::Instance().AddListener(this, &Enemy::GameOverCallback);
    listening = true;
    std::vector<Platform::MeshRenderer*> renderers;
    GetComponentsInChildren(renderers);
    myMaterials.assign(renderers.begin(), renderers.end());
    SetInfo();
}

void Enemy::OnDestroy() {
    if (listening) EventManager::Instance().RemoveListener(this, &Enemy::GameOverCallback);
    listening = false;
}

void Enemy::SetInfo() {
    ragdollToggle = GetComponent<RagdollToggle>();
    GameData* data = GameData::Current();
    enemyData = data != nullptr ? data->enemyDatas.Find(enemyType) : nullptr;
    if (enemyData == nullptr) return;  // no row for this kind: the enemy is not set up
    if (rangeAtk) rangeAtk->SetRange(enemyData->RangeAtk);
    if (rangeDetect) rangeDetect->SetRange(enemyData->RangeDetect);
    Hp = enemyData->HP;
    if (Finder) Finder->maxSpeed = enemyData->MoveSpeed;
}

void Enemy::TakeDamage(int damage) {
    if (Hp <= 0) return;
    Hp = std::clamp(Hp - damage, 0, MaxHp);
    OnHpChanged();
    if (Hp <= 0) {
        SetDie();
        return;
    }
    if (!centerTrans) return;
    Platform::Transform* fx = SpawnEffect(static_cast<std::uint8_t>(EffectType::Blood),
                                          centerTrans->Position() + Platform::Vector3(0.0f, 0.1f, -0.1f));
    if (fx == nullptr) return;
    fx->SetLocalScale(Platform::Vector3(0.3f));
    if (GetSceneObject()->Name() == GameTags::Boss) fx->SetLocalScale(fx->LocalScale() * 1.2f);
}

void Enemy::SetDie() {
    if (centerTrans)
        if (Platform::Transform* fx =
                SpawnEffect(static_cast<std::uint8_t>(EffectType::HeroDie),
                            centerTrans->Position() + Platform::Vector3(0.0f, 0.2f, 0.0f)))
            fx->SetLocalEulerAngles(Platform::Vector3(-90.0f, 0.0f, 0.0f));
    if (Finder) {
        Finder->canMove = false;
        Finder->canSearch = false;
    }
    EventManager::Instance().Raise(EnemyDieEvent(enemyType));
    if (ragdollToggle) ragdollToggle->AddForce(Platform::Vector3(0.0f, 3.5f, 0.0f));
    SetMateriaDie();
    Platform::Destroy(GetSceneObject(), 3.5f);
}

void Enemy::MoveTo(const Platform::Vector3& destination) {
    if (!Finder) return;
    Finder->destination = destination;
    Finder->SearchPath();
}

void Enemy::SetAttack() {
    if (animator) animator->SetTrigger(AnimatorParamater::Attack);
}

void Enemy::GameOverCallback(const GameOverEvent& e) {
    (void)e;
    enemyState = EnemyState::None;
    if (Finder) {
        Finder->canMove = false;
        Finder->canSearch = false;
    }
    if (animator) animator->SetTrigger(AnimatorParamater::Dance);
}

void Enemy::SetMateriaDie() {
    GameData* data = GameData::Current();
    if (data == nullptr || data->gameConfig.heroDieMats.empty()) return;
    const auto& mat = data->gameConfig.heroDieMats.front();
    for (const auto& renderer : myMaterials)
        if (renderer) {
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

bool Enemy::CheckSetup(std::string& problem) const {
    (void)problem;
    return true;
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
    v.Field("Hp", Hp);
}

}  // namespace Trailblade
