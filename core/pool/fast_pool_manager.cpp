/*
 * Keeps the scene's pools in a map from id to pool and creates them on demand. A lookup first
 * searches the map; on a miss it goes on to creation, which checks the template and the started
 * manager, builds the pool under the manager's transform and registers it. Awake has to run before
 * any of this works, as it sets the shared instance and the root transform. Map and order list
 * change together, so that the slow clearing routine can walk pools in registration order.
 */
#include "core/pool/fast_pool_manager.h"

#include <algorithm>

#include "platform/log/log.h"

namespace Nimbra::Core::Runtime::Pool {

using Platform::Log;
using Platform::SceneObject;

namespace {

// A destroyed object reads as null, as through a reference.
bool IsNull(const Platform::Object* object) {
    return object == nullptr || object->IsDestroyed();
}

}  // namespace

// Used on the creation path, where a missing manager deserves an error. Find stays silent instead,
// so a failed lookup that goes on to creation logs once, not twice.
FastPoolManager* FastPoolManager::Started() {
    FastPoolManager* manager = instance.Get();
    if (manager == nullptr)
        Log::Error("There is no started FastPoolManager in the scene: pools are unavailable");
    return manager;
}

FastPool* FastPoolManager::Find(int id) {
    FastPoolManager* manager = instance.Get();
    if (manager == nullptr) return nullptr;
    auto it = manager->pools.find(id);
    return it != manager->pools.end() ? it->second.get() : nullptr;
}

// Expects a started manager and a free id; callers check both first. The returned pointer survives
// later growth of the map, because the map holds owning pointers and the pool itself does not
// move.
FastPool* FastPoolManager::Register(std::unique_ptr<FastPool> pool) {
    FastPoolManager* manager = instance.Get();
    FastPool* raw = pool.get();
    // Read before the move, which leaves the local pointer empty.
    const int id = pool->ID();
    if (manager->pools.emplace(id, std::move(pool)).second) manager->poolOrder.push_back(id);
    return raw;
}

// Creation
// ------------------------------------------------------------------------------------------------------

FastPool* FastPoolManager::CreatePool(SceneObject* prefab, bool warmOnLoad, int preloadCount, int capacity) {
    if (IsNull(prefab)) {
        Log::Error("Creating pool with null object");
        return nullptr;
    }
    FastPoolManager* manager = Started();
    if (manager == nullptr) return nullptr;
    // The key is the template's own instance id, even when the pool clones from a hidden copy of
    // it.
    if (FastPool* existing = Find(prefab->InstanceId())) return existing;
    auto pool =
        std::make_unique<FastPool>(prefab, manager->curTransform.Get(), warmOnLoad, preloadCount, capacity);
    return Register(std::move(pool));
}

FastPool* FastPoolManager::CreatePool(int id, SceneObject* prefab, bool warmOnLoad, int preloadCount,
                                      int capacity) {
    if (IsNull(prefab)) {
        Log::Error("Creating pool with null object");
        return nullptr;
    }
    FastPoolManager* manager = Started();
    if (manager == nullptr) return nullptr;
    // Custom ids and template instance ids share one map, so equal numbers mean the same pool.
    if (FastPool* existing = Find(id)) return existing;
    auto pool = std::make_unique<FastPool>(id, prefab, manager->curTransform.Get(), warmOnLoad, preloadCount,
                                           capacity);
    return Register(std::move(pool));
}

void FastPoolManager::CreatPoolIfNotExisted(SceneObject* prefab, bool warmOnLoad, int preloadCount,
                                            int capacity) {
    // A null template is ignored silently here, while CreatePool would log an error.
    if (IsNull(prefab) || Find(prefab->InstanceId()) != nullptr) return;
    CreatePool(prefab, warmOnLoad, preloadCount, capacity);
}

// Lookups
// -------------------------------------------------------------------------------------------------------

FastPool* FastPoolManager::GetPool(SceneObject* prefab, bool createIfNotExists) {
    return GetPool(prefab, 5, createIfNotExists);
}

FastPool* FastPoolManager::GetPool(SceneObject* prefab, int preloadCount, bool createIfNotExists) {
    (void)createIfNotExists;
    if (IsNull(prefab)) {
        Log::Error("Trying to get pool for null object");
        return nullptr;
    }
    if (FastPool* pool = Find(prefab->InstanceId())) return pool;
    // The trailing 0 is the capacity and sets no limit: a pool made with it can hold all five
    // default preloads.
    return CreatePool(prefab, true, preloadCount, 0);
}

FastPool* FastPoolManager::GetPool(Platform::Component* component, bool createIfNotExists) {
    (void)createIfNotExists;
    if (IsNull(component)) {
        Log::Error("Trying to get pool for null object");
        return nullptr;
    }
    SceneObject* prefab = component->GetSceneObject();
    if (FastPool* pool = Find(prefab->InstanceId())) return pool;
    return CreatePool(prefab, true, 0, 0);
}

FastPool* FastPoolManager::GetPool(int id, SceneObject* prefab, bool createIfNotExists) {
    (void)createIfNotExists;
    // Searching before looking at the template lets callers pass null for an id that is already
    // registered.
    if (FastPool* pool = Find(id)) return pool;
    return CreatePool(id, prefab, true, 0, 0);
}

// Removal
// -------------------------------------------------------------------------------------------------------

void FastPoolManager::DestroyPool(FastPool* pool) {
    if (pool == nullptr) return;
    pool->ClearCache();
    FastPoolManager* manager = instance.Get();
    if (manager == nullptr) return;
    auto it = manager->pools.find(pool->ID());
    if (it == manager->pools.end()) return;
    // Kept until the manager goes, so a pointer held elsewhere (or a running slow clear) stays valid.
    manager->retiredPools.push_back(std::move(it->second));
    // Frees the id, so the next lookup builds a new pool. The retired list already owns the old
    // one, which keeps the ID() call below valid.
    manager->pools.erase(it);
    auto& order = manager->poolOrder;
    order.erase(std::remove(order.begin(), order.end(), pool->ID()), order.end());
}

Platform::Routine FastPoolManager::CoDestroyPoolSlowly() {
    if (pools.empty()) co_return;
    // The registry may change between frames: walk the ids that stood when the routine began.
    const std::vector<int> ids = poolOrder;
    for (int id : ids) {
        auto it = pools.find(id);
        // A pool destroyed while an earlier one was being emptied is skipped; one registered after
        // the start is not in the copied list.
        if (it == pools.end()) continue;
        Platform::RoutineHandle clearing = StartRoutine(it->second->CoClearCache());
        // Waiting here makes the pools empty one after another instead of side by side.
        co_await clearing;
    }
}

// Start-up
// ------------------------------------------------------------------------------------------------------

void FastPoolManager::Awake() {
    if (instance.Get() != nullptr) {
        Log::Error("You cannot have more than one instance of FastPoolManager in the scene!");
        predefinedPools.clear();
        return;
    }
    instance = this;
    curTransform = GetTransform();
    pools.clear();
    poolOrder.clear();
    for (FastPool& pool : predefinedPools) {
        // Init needs the root transform set above. A record it refuses, such as one with a null
        // template, is skipped and the rest still load.
        if (!pool.Init(curTransform.Get())) continue;
        if (pools.contains(pool.ID())) {
            Log::Error(
                "FastPoolManager has a several pools with the same ID. Please make sure that all your pools "
                "have "
                "unique IDs");
            continue;
        }
        // Moved to the heap so that its address stays fixed and it outlives the clearing of the
        // list below.
        Register(std::make_unique<FastPool>(std::move(pool)));
    }
    predefinedPools.clear();
}

void FastPoolManager::OnDestroy() {
    // A rejected second manager must not unset the first one when it goes.
    if (instance.Get() == this) instance = nullptr;
}

void FastPoolManager::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("predefinedPools", predefinedPools);
}

}  // namespace Nimbra::Core::Runtime::Pool
