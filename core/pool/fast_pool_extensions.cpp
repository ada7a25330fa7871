/*
 * Forwards takes and returns to the pool that FastPoolManager finds for a template, a component's
 * object or a custom id. Nothing is kept here between calls, so a manager must have started before
 * a lookup can succeed. An object has to go back by the key it was taken with, since a template
 * and a custom id lead to different pools even when both clone the same template.
 */
#include "core/pool/fast_pool_extensions.h"

namespace Nimbra::Core::Runtime::Pool {

using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;

SceneObject* FastPoolExtensions::FastInstantiate(SceneObject* sourcePrefab, Transform* parentTransform) {
    // Passing false does not prevent creation: an unknown template gets a pool with five objects
    // preloaded, so the first take leaves four cached.
    FastPool* pool = FastPoolManager::GetPool(sourcePrefab, false);
    return pool != nullptr ? pool->FastInstantiate(parentTransform) : nullptr;
}

SceneObject* FastPoolExtensions::FastInstantiate(SceneObject* sourcePrefab, const Vector3& position,
                                                 const Quaternion& rotation, Transform* parentTransform) {
    FastPool* pool = FastPoolManager::GetPool(sourcePrefab, false);
    return pool != nullptr ? pool->FastInstantiate(position, rotation, parentTransform) : nullptr;
}

SceneObject* FastPoolExtensions::FastInstantiate(SceneObject* sourcePrefab, int poolID,
                                                 Transform* parentTransform) {
    FastPool* pool = FastPoolManager::GetPool(poolID, sourcePrefab, false);
    return pool != nullptr ? pool->FastInstantiate(parentTransform) : nullptr;
}

SceneObject* FastPoolExtensions::FastInstantiate(SceneObject* sourcePrefab, int poolID,
                                                 const Vector3& position, const Quaternion& rotation,
                                                 Transform* parentTransform) {
    FastPool* pool = FastPoolManager::GetPool(poolID, sourcePrefab, false);
    return pool != nullptr ? pool->FastInstantiate(position, rotation, parentTransform) : nullptr;
}

void FastPoolExtensions::FastDestroy(SceneObject* objectToDestroy, SceneObject* sourcePrefab) {
    if (FastPool* pool = FastPoolManager::GetPool(sourcePrefab, false)) pool->FastDestroy(objectToDestroy);
}

void FastPoolExtensions::FastDestroy(SceneObject* objectToDestroy, Platform::Component* sourcePrefab) {
    // The key is the component's scene object, so this reaches the same pool as the overload
    // above; a pool first made here preloads nothing.
    if (FastPool* pool = FastPoolManager::GetPool(sourcePrefab, false)) pool->FastDestroy(objectToDestroy);
}

void FastPoolExtensions::FastDestroy(SceneObject* objectToDestroy, FastPool* pool) {
    if (pool != nullptr) pool->FastDestroy(objectToDestroy);
}

void FastPoolExtensions::FastDestroy(SceneObject* objectToDestroy, int poolID) {
    // A null template is enough for a registered id, because the id is looked up before the
    // template is examined.
    if (FastPool* pool = FastPoolManager::GetPool(poolID, nullptr, false)) pool->FastDestroy(objectToDestroy);
}

}  // namespace Nimbra::Core::Runtime::Pool
