#pragma once
// One pool of scene objects cloned from one template. A returned object is deactivated and stacked; the next
// request reuses the most recently returned one instead of cloning again. The pool keeps no list of the
// objects it has handed out and does not check where a returned object came from; an object returned while
// it is cached already is refused with a warning.

#include <string>
#include <vector>

#include "core/pool/pool_item_notification_type.h"
#include "platform/routine/routine.h"
#include "platform/scene/engine.h"

namespace Nimbra::Core::Runtime::Pool {

class FastPool {
public:
    // An editor-made pool: fields are set, then the manager runs Init.
    FastPool() = default;
    FastPool(Platform::SceneObject* prefab, Platform::Transform* rootTransform, bool warmOnLoad,
             int preloadCount, int capacity);
    FastPool(int id, Platform::SceneObject* prefab, Platform::Transform* rootTransform, bool warmOnLoad,
             int preloadCount, int capacity);
    FastPool(FastPool&&) = default;
    FastPool& operator=(FastPool&&) = default;
    FastPool(const FastPool&) = delete;
    FastPool& operator=(const FastPool&) = delete;

    // Identity: the key in the manager's registry, and whether Init succeeded.
    int ID() const { return id; }
    void SetID(int value) { id = value; }
    bool IsValid() const { return isValid; }
    void SetIsValid(bool value) { isValid = value; }
    const std::string& Name() const;  // of sourcePrefab
    int Cached() const { return static_cast<int>(cache.size()); }

    // Set-up: the cache, the id, the hidden "_SceneSource" copy (WarmOnLoad) and the preloaded clones.
    bool Init(Platform::Transform* rootTransform);

    // Taking and returning. Position and rotation are local values under `parent`; a null parent leaves a
    // reused object where it was cached.
    Platform::SceneObject* FastInstantiate(const Platform::Vector3& position,
                                           const Platform::Quaternion& rotation, Platform::Transform* parent);
    Platform::SceneObject* FastInstantiate(Platform::Transform* parent);
    template <class T>
    T* FastInstantiate(const Platform::Vector3& position, const Platform::Quaternion& rotation,
                       Platform::Transform* parent) {
        Platform::SceneObject* object = FastInstantiate(position, rotation, parent);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* FastInstantiate(Platform::Transform* parent) {
        Platform::SceneObject* object = FastInstantiate(parent);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
    void FastDestroy(Platform::SceneObject* sceneObject);
    template <class T>
    void FastDestroy(T* component) {
        FastDestroy(component != nullptr ? component->GetSceneObject() : nullptr);
    }

    // A plain copy of sourcePrefab: no activation, no notification.
    Platform::SceneObject* MakeClone(const Platform::Vector3& position, const Platform::Quaternion& rotation,
                                     Platform::Transform* parent) const;

    // Emptying the cache; the pool stays usable. CoClearCache destroys one object at the end of each frame.
    void ClearCache();
    Platform::Routine CoClearCache();

private:
    void Notify(Platform::SceneObject* object, bool instantiated) const;

    // Registry state.
    int id = 0;
    bool isValid = false;

public:
    // Editor data, the fields of a pool record (the manager's predefined pools are a list of them).
    void VisitFields(Platform::FieldVisitor& v);
    Platform::Ref<Platform::SceneObject> sourcePrefab;
    int Capacity = 0;      // cached objects kept at most; 0 or less is no limit
    int PreloadCount = 0;  // clones made by Init, and the cache's initial room
    PoolItemNotificationType NotificationType = PoolItemNotificationType::None;
    bool WarmOnLoad = true;
    bool ParentOnCache = false;
    bool useCustomID = false;
    int customID = -1;

private:
    // Cache: the back is the top of the stack.
    std::vector<Platform::Ref<Platform::SceneObject>> cache;
    Platform::Ref<Platform::Transform> parentTransform;
    Platform::WaitForEndOfFrame waitEndFrame;  // one wait reused by every step of CoClearCache
};

}  // namespace Nimbra::Core::Runtime::Pool
