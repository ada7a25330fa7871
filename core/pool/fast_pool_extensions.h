#pragma once
// Pool operations straight from a template, a component template or a pool id. The pool is looked up (and
// made when missing) through FastPoolManager; when no pool results, taking gives null and returning does
// nothing.

#include "core/pool/fast_pool_manager.h"

namespace Nimbra::Core::Runtime::Pool {

class FastPoolExtensions {
public:
    // Taking, by template.
    static Platform::SceneObject* FastInstantiate(Platform::SceneObject* sourcePrefab,
                                                  Platform::Transform* parentTransform);
    static Platform::SceneObject* FastInstantiate(Platform::SceneObject* sourcePrefab,
                                                  const Platform::Vector3& position,
                                                  const Platform::Quaternion& rotation,
                                                  Platform::Transform* parentTransform);
    // Taking, by pool id (the template makes the pool when the id has none).
    static Platform::SceneObject* FastInstantiate(Platform::SceneObject* sourcePrefab, int poolID,
                                                  Platform::Transform* parentTransform);
    static Platform::SceneObject* FastInstantiate(Platform::SceneObject* sourcePrefab, int poolID,
                                                  const Platform::Vector3& position,
                                                  const Platform::Quaternion& rotation,
                                                  Platform::Transform* parentTransform);

    // Returning.
    static void FastDestroy(Platform::SceneObject* objectToDestroy, Platform::SceneObject* sourcePrefab);
    static void FastDestroy(Platform::SceneObject* objectToDestroy, Platform::Component* sourcePrefab);
    static void FastDestroy(Platform::SceneObject* objectToDestroy, FastPool* pool);
    // An id with no pool tries to make one without a template: "Creating pool with null object", nothing
    // done.
    static void FastDestroy(Platform::SceneObject* objectToDestroy, int poolID);
};

}  // namespace Nimbra::Core::Runtime::Pool
