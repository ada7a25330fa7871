/*
 * Resolves an arrow's first contact with a hero or a wall, using spent to ignore contacts that
 * arrive before the requested removal takes effect.
 */
#include "units/enemy/enemy_arrow.h"

#include "game/vocabulary/game_tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "units/hero/hero.h"

namespace Trailblade {

void EnemyArrow::OnTriggerEnter(Platform::Collider* other) {
    if (other == nullptr || spent) return;
    const Platform::SceneObject* hit = other->GetSceneObject();
    const int heroLayer = Platform::Layers::NameToLayer(GameTags::LayerHero);
    if (heroLayer >= 0 && hit->Layer() == heroLayer) {
        // A limb on the hero layer counts for the hero it belongs to.
        if (Hero* hero = hit->GetComponentInParent<Hero>()) hero->TakeDame(damage);
        // Set even when no Hero was found above the object: anything on the hero layer uses up the
        // arrow.
        spent = true;
        Platform::Destroy(GetSceneObject());
    }
    if (hit->CompareTag(GameTags::Wall)) {
        spent = true;
        Platform::Destroy(GetSceneObject());
    }
}

}  // namespace Trailblade
