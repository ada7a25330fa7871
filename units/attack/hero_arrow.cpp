#include "units/attack/hero_arrow.h"

#include "game/vocabulary/game_tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "units/enemy/enemy.h"

namespace Trailblade {

void HeroArrow::OnTriggerEnter(Platform::Collider* other) {
    if (spent || other == nullptr) return;
    const Platform::SceneObject* object = other->GetSceneObject();
    const int enemyLayer = Platform::Layers::NameToLayer(GameTags::LayerEnemy);
    if (enemyLayer < 0 || object->Layer() != enemyLayer) return;
    spent = true;
    // A limb of an enemy's body carries no Enemy of its own: the unit above it takes the hit.
    if (Enemy* enemy = object->GetComponentInParent<Enemy>()) enemy->TakeDamage(damage);
    Platform::Destroy(GetSceneObject());
}

}  // namespace Trailblade
