#pragma once
// The registry of every template-object pool of the scene, keyed by pool id (a template's engine instance id,
// or a custom id). The scene holds one manager; its transform is the root under which pools keep their hidden
// "_SceneSource" copies (and their cached objects, with ParentOnCache). The static operations work on the
// started manager, Instance(); pools die with it.

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/pool/fast_pool.h"
#include "platform/scene/behaviour.h"

namespace Nimbra::Core::Runtime::Pool {

class FastPoolManager : public Platform::Behaviour {
public:
    using PoolMap = std::unordered_map<int, std::unique_ptr<FastPool>>;

    // The manager of the running scene; null until one has started, and again once it is destroyed.
    static FastPoolManager* Instance() { return instance.Get(); }
    static void SetInstance(FastPoolManager* manager) { instance = manager; }

    const PoolMap& Pools() const { return pools; }

    // Pool creation. A pool already registered under the key is returned as it is (the arguments ignored).
    static FastPool* CreatePool(Platform::SceneObject* prefab, bool warmOnLoad, int preloadCount,
                                int capacity);
    static FastPool* CreatePool(int id, Platform::SceneObject* prefab, bool warmOnLoad, int preloadCount,
                                int capacity);
    template <class T>
    static FastPool* CreatePoolC(T* component, bool warmOnLoad, int preloadCount, int capacity) {
        if (component == nullptr) return nullptr;
        return CreatePool(component->GetSceneObject(), warmOnLoad, preloadCount, capacity);
    }
    static void CreatPoolIfNotExisted(Platform::SceneObject* prefab, bool warmOnLoad, int preloadCount,
                                      int capacity);

    // Lookups. A missing pool is always created, whatever `createIfNotExists` says: with preload 5 for a
    // template, `preloadCount` when given, and none for a component or a custom id.
    static FastPool* GetPool(Platform::SceneObject* prefab, bool createIfNotExists);
    static FastPool* GetPool(Platform::SceneObject* prefab, int preloadCount, bool createIfNotExists);
    static FastPool* GetPool(Platform::Component* component, bool createIfNotExists);
    static FastPool* GetPool(int id, Platform::SceneObject* prefab, bool createIfNotExists);

    // Clears the pool's cache at once and unregisters it.
    static void DestroyPool(FastPool* pool);
    // Empties every pool's cache, one object per frame, pool after pool; the pools stay registered.
    Platform::Routine CoDestroyPoolSlowly();

    // Start-up: becomes Instance (a second manager only logs an error) and registers the predefined pools.
    void Awake() override;
    void OnDestroy() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    // Editor data: the pools set up with the scene, one record each (FastPool::VisitFields). Emptied when
    // the manager starts.
    std::vector<FastPool> predefinedPools;

private:
    static FastPool* Find(int id);
    static FastPool* Register(std::unique_ptr<FastPool> pool);
    static FastPoolManager* Started();

    static inline Platform::Ref<FastPoolManager> instance;

    // Registry.
    PoolMap pools;
    std::vector<int> poolOrder;  // registration order: the order CoDestroyPoolSlowly walks
    std::vector<std::unique_ptr<FastPool>> retiredPools;  // destroyed pools stay valid until the manager goes
    Platform::Ref<Platform::Transform> curTransform;
};

}  // namespace Nimbra::Core::Runtime::Pool
