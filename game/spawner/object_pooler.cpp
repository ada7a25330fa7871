/*
 * Turns templates from the data lists into objects in the scene. A spawn first finds its template
 * through Entry or Single, which log a missing one and return null; the later steps pass that null
 * on without a second line. Fireballs and pets are copied by Clone and then checked by Take, while
 * effects are checked on the template and drawn from its pool. The two Destroy methods find the
 * pool through the template again, so the type they get must be the object's own, or it lands in
 * another type's pool.
 */
#include "game/spawner/object_pooler.h"

#include <string>

#include "core/pool/fast_pool_manager.h"
#include "mechanics/booster/fire_ball.h"
#include "platform/log/log.h"
#include "ui/effects/effect.h"
#include "units/hero/hero.h"

namespace Trailblade {

using Nimbra::Core::Runtime::Pool::FastPool;
using Nimbra::Core::Runtime::Pool::FastPoolManager;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;

namespace {

// The w component comes first.
const Platform::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);

// A null or destroyed parent counts as no parent, and the object then stays at the top level. The
// null test has to come first, as the others go through the pointer.
bool IsLive(const Transform* parent) {
    return parent != nullptr && !parent->IsDestroyed() && !parent->GetSceneObject()->IsDestroyed();
}

// The caller's parent adopts the object where it stands.
void Place(SceneObject* object, const Vector3& pos, Transform* parent) {
    object->GetTransform()->SetPosition(pos);
    if (IsLive(parent)) object->GetTransform()->SetParent(parent, true);
}

}  // namespace

SceneObject* ObjectPooler::Entry(const std::vector<Platform::Ref<SceneObject>>& list, std::size_t index,
                                 const char* listName) {
    // Also catches a negative enum value, which the callers' cast to size_t turns into a huge
    // index.
    if (index >= list.size()) {
        Platform::Log::Error("ObjectPooler: /" + std::string(listName) + "/" + std::to_string(index) +
                             ": expected a template, found the end of the list (" +
                             std::to_string(list.size()) + " elements)");
        return nullptr;
    }
    SceneObject* prefab = list[index].Get();
    if (prefab == nullptr)
        Platform::Log::Error("ObjectPooler: /" + std::string(listName) + "/" + std::to_string(index) +
                             ": expected a template, found none");
    return prefab;
}

SceneObject* ObjectPooler::Single(const Platform::Ref<SceneObject>& prefab, const char* name) {
    SceneObject* found = prefab.Get();
    if (found == nullptr)
        Platform::Log::Error("ObjectPooler: /" + std::string(name) + ": expected a template, found none");
    return found;
}

SceneObject* ObjectPooler::Clone(const SceneObject* prefab, const Vector3& pos, Transform* parent) {
    if (prefab == nullptr) return nullptr;  // the lookup has said why
    Platform::Engine* engine = prefab->GetEngine();
    SceneObject* copy = engine->Instantiate(prefab, pos, identity);
    if (copy == nullptr) return nullptr;
    Place(copy, pos, parent);
    return copy;
}

// The message and the engine are both taken from the copy, so destroying it has to be the last
// step.
void ObjectPooler::MissingComponent(SceneObject* copy, const char* component) {
    Platform::Log::Error("ObjectPooler: template '" + copy->Name() + "': expected a " + component +
                         " component, found none");
    copy->GetEngine()->DestroyImmediate(copy);
}

FireBall* ObjectPooler::SpawnFireBall(const Vector3& pos, Transform* parent) const {
    return Take<FireBall>(Clone(Single(fireballPrefab, "fireballPrefab"), pos, parent), "FireBall");
}

Hero* ObjectPooler::SpawnPet(HeroType type, const Vector3& pos, Transform* parent) const {
    SceneObject* prefab = Entry(petPrefabs, static_cast<std::size_t>(type), "petPrefabs");
    return Take<Hero>(Clone(prefab, pos, parent), "Hero");
}

Effect* ObjectPooler::SpawnEffect(EffectType type, const Vector3& pos, Transform* parent) const {
    SceneObject* prefab = Entry(effects, static_cast<std::size_t>(type), "effects");
    if (prefab == nullptr) return nullptr;
    // Checked on the template, before a pool of copies that could never return is made.
    if (prefab->GetComponent<Effect>() == nullptr) {
        Platform::Log::Error("ObjectPooler: template '" + prefab->Name() +
                             "': expected an Effect component, found none");
        return nullptr;
    }
    FastPool* pool = FastPoolManager::GetPool(prefab, true);
    if (pool == nullptr) return nullptr;  // the pool manager has said why
    // No parent is passed here; Place adopts the object afterwards, so a destroyed parent is
    // screened out just as for clones.
    SceneObject* object = pool->FastInstantiate(pos, identity, nullptr);
    if (object == nullptr) return nullptr;
    Place(object, pos, parent);
    return object->GetComponent<Effect>();
}

void ObjectPooler::DestroyEffect(EffectType type, SceneObject* go) const {
    SceneObject* prefab = Entry(effects, static_cast<std::size_t>(type), "effects");
    if (prefab == nullptr) return;
    if (FastPool* pool = FastPoolManager::GetPool(prefab, true)) pool->FastDestroy(go);
}

// SpawnPet does not draw from this pool, so the first return of a type may be what creates it. The
// pet is added to the preloaded copies and stays cached there, because the next SpawnPet clones
// the template again.
void ObjectPooler::DestroyPet(HeroType type, SceneObject* go) const {
    SceneObject* prefab = Entry(petPrefabs, static_cast<std::size_t>(type), "petPrefabs");
    if (prefab == nullptr) return;
    if (FastPool* pool = FastPoolManager::GetPool(prefab, true)) pool->FastDestroy(go);
}

}  // namespace Trailblade
