#pragma once
// The one place the game makes its short-lived scene objects: arrows, fireballs, pets and effects. A record
// of the game data (GameData::objectPooler), never a scene component. Callers name what they want by an enum
// value, which is the index of its template in the matching list; element 0 belongs to `None` and stays
// empty.
//
// Effects go through the template pools (FastPoolManager); arrows, fireballs and pets are fresh copies that
// their own code destroys. A value past the end of its list, an empty element or a template without the
// expected component is a data error: one error line, nothing created, null returned.

#include <cstddef>
#include <vector>

#include "game/vocabulary/bullet_type.h"
#include "game/vocabulary/effect_type.h"
#include "game/vocabulary/hero_type.h"
#include "platform/scene/engine.h"
#include "platform/scene/fields.h"

namespace Trailblade {

class Effect;
class FireBall;
class Hero;
class Bullet;
class FireballDragon;

class ObjectPooler {
public:
    // Templates in data are references by name to dormant templates (assets/templates/...).
    void VisitFields(Platform::FieldVisitor& v) {
        v.Field("fireballPrefab", fireballPrefab);              // carries FireBall
        v.Field("fireballDragonPrefab", fireballDragonPrefab);  // carries FireballDragon
        v.Field("petPrefabs", petPrefabs);                      // by HeroType, each carries Hero
        v.Field("effects", effects);                            // by EffectType, each carries Effect
        v.Field("bullets", bullets);                            // by BulletType, each carries Bullet
    }

    // Fresh copies at `pos` (identity rotation); a live `parent` adopts the copy keeping its world position.
    FireBall* SpawnFireBall(const Platform::Vector3& pos, Platform::Transform* parent) const;
    Hero* SpawnPet(HeroType type, const Platform::Vector3& pos, Platform::Transform* parent) const;
    // The arrow and the dragon's fireball are driven through components of later rooms; the type is resolved
    // where the caller includes it.
    template <class T = FireballDragon>
    T* SpawnFireBallDragon(const Platform::Vector3& pos, Platform::Transform* parent) const {
        return Take<T>(Clone(Single(fireballDragonPrefab, "fireballDragonPrefab"), pos, parent),
                       "FireballDragon");
    }
    template <class T = Bullet>
    T* SpawnBullet(BulletType type, const Platform::Vector3& pos, Platform::Transform* parent) const {
        Platform::SceneObject* prefab = Entry(bullets, static_cast<std::size_t>(type), "bullets");
        return Take<T>(Clone(prefab, pos, parent), "Bullet");
    }

    // Pooled: the first request for a type makes its pool (five dormant copies ready).
    Effect* SpawnEffect(EffectType type, const Platform::Vector3& pos, Platform::Transform* parent) const;
    // Hands `go` back to the pool of the type's template: deactivated and cached for the next SpawnEffect.
    void DestroyEffect(EffectType type, Platform::SceneObject* go) const;
    void DestroyPet(HeroType type, Platform::SceneObject* go) const;

    // Editor data; the code never changes it.
    Platform::Ref<Platform::SceneObject> fireballPrefab;
    Platform::Ref<Platform::SceneObject> fireballDragonPrefab;
    std::vector<Platform::Ref<Platform::SceneObject>> petPrefabs;  // index 0 (None) empty, up to 5
    std::vector<Platform::Ref<Platform::SceneObject>> effects;     // index 0 (None) empty, up to 7
    std::vector<Platform::Ref<Platform::SceneObject>> bullets;     // index 0 (None) empty, up to 2

private:
    // The template at `index` of `list` (named `listName` in messages), or null with one error line.
    static Platform::SceneObject* Entry(const std::vector<Platform::Ref<Platform::SceneObject>>& list,
                                        std::size_t index, const char* listName);
    // The single template `prefab` (named `name` in messages), or null with one error line.
    static Platform::SceneObject* Single(const Platform::Ref<Platform::SceneObject>& prefab,
                                         const char* name);
    // A top-level copy of `prefab` at `pos`, then adopted by a live `parent`; null (no line) for no prefab.
    static Platform::SceneObject* Clone(const Platform::SceneObject* prefab, const Platform::Vector3& pos,
                                        Platform::Transform* parent);
    // The copy's `T`; a copy without one is destroyed at once with one error line.
    template <class T>
    static T* Take(Platform::SceneObject* copy, const char* component) {
        if (copy == nullptr) return nullptr;
        if (T* found = copy->GetComponent<T>()) return found;
        MissingComponent(copy, component);
        return nullptr;
    }
    static void MissingComponent(Platform::SceneObject* copy, const char* component);
};

}  // namespace Trailblade
