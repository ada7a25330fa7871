/*
 * Places the fireball, then turns its first contact with the ground into one blast. SetInfo picks
 * the target once and writes the position, so a target that walks on is not followed.
 * OnTriggerEnter sets `exploded`, then runs ShakeView, the area effect and TakeDamage in the same
 * call, leaving only the removal to a timer. GameData supplies the effect pool and the damage;
 * without it the shake and the removal still happen.
 */
#include "mechanics/booster/fire_ball.h"

#include <vector>

#include "game/data/game_data.h"
#include "game/vocabulary/game_tags.h"
#include "platform/camera/virtual_camera.h"
#include "platform/tween/tweens.h"
#include "units/enemy/enemy.h"
#include "units/hero/hero.h"

namespace Trailblade {

using Platform::Vector3;

void FireBall::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("rangeSensor", rangeSensor);  // RangeSensor
}

void FireBall::SetInfo() {
    Platform::Engine* engine = GetSceneObject()->GetEngine();
    std::vector<Enemy*> enemies;
    engine->FindObjectsOfType(enemies);
    if (enemies.empty()) return;
    // The squad's lead: the first living hero in scene order, as the level lists its squad.
    std::vector<Hero*> heroes;
    engine->FindObjectsOfType(heroes);
    const Hero* lead = nullptr;
    for (const Hero* hero : heroes)
        if (hero->IsAlive()) {
            lead = hero;
            break;
        }
    if (lead == nullptr) return;

    const Vector3 from = lead->GetTransform()->Position();
    // Index 0 is the fallback: if no enemy is both alive and closer than NoTargetDistance, the
    // ball goes over the first one found, dead or not.
    std::size_t best = 0;
    float bestDistance = NoTargetDistance;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const float d = glm::distance(from, enemies[i]->GetTransform()->Position());
        // Strictly less keeps the earlier of a tie: distances 4, 2, 2 leave index 1 chosen.
        if (d < bestDistance && enemies[i]->Hp >= 1) {
            best = i;
            bestDistance = d;
        }
    }
    Platform::Transform* self = GetTransform();
    const Vector3 target = enemies[best]->GetTransform()->Position();
    self->SetPosition(Vector3(target.x, self->Position().y, target.z));
}

void FireBall::OnTriggerEnter(Platform::Collider* other) {
    if (exploded || other == nullptr || other->GetSceneObject()->Name() != GameTags::Plane) return;
    // Set before the effects, as the object lives on for DestroyDelay and may touch the ground
    // again.
    exploded = true;
    ShakeView();
    const Vector3 at = GetTransform()->Position();
    if (GameData* data = GameData::Current())
        data->objectPooler.SpawnEffect(EffectType::Aoe, at + Vector3(0.0f, BlastHeight, 0.0f), nullptr);
    TakeDamage();
    GetSceneObject()->GetEngine()->Destroy(GetSceneObject(), DestroyDelay);
}

void FireBall::ShakeView() {
    if (Platform::Transform* view = shakeView.Get()) {
        Platform::Tweens::ShakeRotation(view, ShakeTime, Vector3(ShakeStrength), 100, 90.0f, false);
        return;
    }
    std::vector<Platform::VirtualCamera*> cameras;
    GetSceneObject()->GetEngine()->FindObjectsOfType(cameras);
    Platform::VirtualCamera* lead = nullptr;
    // The null test lets the first enabled camera in whatever its priority, even a negative one.
    for (Platform::VirtualCamera* camera : cameras)
        if (camera->Enabled() && (lead == nullptr || camera->Priority() > lead->Priority())) lead = camera;
    if (lead != nullptr)
        Platform::Tweens::ShakeRotation(lead->GetTransform(), ShakeTime, Vector3(ShakeStrength), 100, 90.0f,
                                        false);
}

void FireBall::TakeDamage() {
    Platform::RangeSensor* sensor = rangeSensor.Get();
    const GameData* data = GameData::Current();
    if (sensor == nullptr || data == nullptr) return;
    const int damage = data->gameConfig.fireballDamage;
    // Damage can kill and deactivate what the sensor lists: walk a copy.
    const std::vector<Platform::SceneObject*> detected = sensor->Detected();
    // References instead of pointers, so an enemy destroyed by an earlier hit in the loop reads as
    // null and is skipped.
    std::vector<Platform::Ref<Enemy>> hit;
    hit.reserve(detected.size());
    // Detected objects without an Enemy component are left out.
    for (Platform::SceneObject* object : detected)
        if (Enemy* enemy = object->GetComponent<Enemy>()) hit.emplace_back(enemy);
    for (const Platform::Ref<Enemy>& enemy : hit)
        if (Enemy* e = enemy.Get()) e->TakeDamage(damage);
}

}  // namespace Trailblade
