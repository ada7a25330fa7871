/*
 * Recycles clones of one template through a stack of inactive objects. Init fixes the id, may swap
 * the template for an inactive copy, and fills the stack by sending new clones through
 * FastDestroy, the same path a returned object takes. FastInstantiate pops entries until it finds
 * a live object, then activates and notifies it, or clones when none is left; FastDestroy notifies
 * first and deactivates last. Cached objects can be destroyed by other code, so entries are
 * checked for null when popped. ClearCache and CoClearCache drain the same stack, at once or over
 * several frames.
 */
#include "core/pool/fast_pool.h"

#include "core/pool/i_fast_pool_item.h"
#include "platform/log/log.h"

namespace Nimbra::Core::Runtime::Pool {

using Platform::Log;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;

namespace {

// Message names live once: building them per call would allocate (they exceed the short-string buffer).
const std::string& InstantiateMessage() {
    static const std::string name = "OnFastInstantiate";
    return name;
}
const std::string& DestroyMessage() {
    static const std::string name = "OnFastDestroy";
    return name;
}

const Quaternion identity{1.0f, 0.0f, 0.0f, 0.0f};
const Vector3 zero{0.0f};

}  // namespace

IFastPoolItem::~IFastPoolItem() = default;

FastPool::FastPool(SceneObject* prefab, Transform* rootTransform, bool warmOnLoad, int preloadCount,
                   int capacity)
    : sourcePrefab(prefab), Capacity(capacity), PreloadCount(preloadCount), WarmOnLoad(warmOnLoad) {
    // NotificationType and ParentOnCache still have their defaults here, so clones preloaded by a
    // constructor are neither notified nor moved under the root. A pool whose fields are set
    // before Init applies its own choices.
    Init(rootTransform);
}

FastPool::FastPool(int poolId, SceneObject* prefab, Transform* rootTransform, bool warmOnLoad,
                   int preloadCount, int capacity)
    : sourcePrefab(prefab),
      Capacity(capacity),
      PreloadCount(preloadCount),
      WarmOnLoad(warmOnLoad),
      useCustomID(true),
      customID(poolId) {
    Init(rootTransform);
}

const std::string& FastPool::Name() const {
    // Gives the returned reference something to refer to when there is no prefab.
    static const std::string none;
    const SceneObject* prefab = sourcePrefab.Get();
    return prefab != nullptr ? prefab->Name() : none;
}

// Only the settings are visited; the id, the validity flag and the cache are run-time state that
// Init sets up.
void FastPool::VisitFields(Platform::FieldVisitor& v) {
    v.Field("sourcePrefab", sourcePrefab);
    v.Field("Capacity", Capacity);
    v.Field("PreloadCount", PreloadCount);
    v.Field("NotificationType", NotificationType);
    v.Field("WarmOnLoad", WarmOnLoad);
    v.Field("ParentOnCache", ParentOnCache);
    v.Field("useCustomID", useCustomID);
    v.Field("customID", customID);
}

bool FastPool::Init(Transform* rootTransform) {
    SceneObject* prefab = sourcePrefab.Get();
    // Fails before the cache, root and id are touched.
    if (prefab == nullptr) {
        Log::Error("Creating pool with null prefab!");
        isValid = false;
        return false;
    }
    cache.clear();
    // A negative count converted to size_t would be enormous and make reserve throw, so it is
    // raised to 0 first.
    cache.reserve(static_cast<std::size_t>(PreloadCount > 0 ? PreloadCount : 0));
    parentTransform = rootTransform;
    // Must come before the template is swapped below: the id belongs to the prefab given by the
    // caller, not to its hidden copy.
    id = useCustomID ? customID : prefab->InstanceId();
    if (WarmOnLoad) {
        // Clones are made from an inactive copy under the pool root, so they start inactive and their
        // components wake only when the pool activates them.
        std::string sourceName = prefab->Name() + "_SceneSource";
        SceneObject* source = MakeClone(zero, identity, rootTransform);
        if (source != nullptr) {
            source->SetName(std::move(sourceName));
            source->SetActive(false);
        }
        // From here on MakeClone copies the inactive source, and Name() returns the suffixed name:
        // "Orc" becomes "Orc_SceneSource".
        sourcePrefab = source;
    }
    // Going through FastDestroy applies the capacity too: with PreloadCount 5 and Capacity 3,
    // three clones are cached and the last two destroyed.
    for (int i = 0; i < PreloadCount; ++i) FastDestroy(MakeClone(zero, identity, nullptr));
    isValid = true;
    return true;
}

SceneObject* FastPool::FastInstantiate(const Vector3& position, const Quaternion& rotation,
                                       Transform* parent) {
    while (!cache.empty()) {
        SceneObject* object = cache.back().Get();
        cache.pop_back();
        if (object == nullptr) {
            Log::Warning("The pool with the " + Name() +
                         " prefab contains null entry. Don't destroy cached items manually!");
            continue;
        }
        Transform* transform = object->GetTransform();
        transform->SetLocalPosition(position);
        transform->SetLocalRotation(rotation);
        if (parent != nullptr) transform->SetParent(parent, false);
        // Activated before the notification, so the callback runs on an object that has been
        // switched on.
        object->SetActive(true);
        Notify(object, true);
        return object;
    }
    // A fresh clone gets no notification: its components start as on any new object.
    SceneObject* clone = MakeClone(position, rotation, parent);
    // A warm pool clones an inactive source, so the copy must be switched on; otherwise the clone
    // keeps the active state it was made with.
    if (clone != nullptr && WarmOnLoad) clone->SetActive(true);
    return clone;
}

SceneObject* FastPool::FastInstantiate(Transform* parent) {
    return FastInstantiate(zero, identity, parent);
}

void FastPool::FastDestroy(SceneObject* sceneObject) {
    if (sceneObject == nullptr || sceneObject->IsDestroyed()) {
        Log::Warning("Attempt to destroy a null object");
        return;
    }
    // Cached twice, it would later be handed out twice.
    for (const Platform::Ref<SceneObject>& entry : cache)
        if (entry == sceneObject) {
            Log::Warning("Attempt to return an object already cached: " + sceneObject->Name());
            return;
        }
    // With Capacity 2 and two objects cached, a third is destroyed without a notification or a
    // change of parent.
    if (Capacity > 0 && Cached() >= Capacity) {
        if (Platform::Engine* engine = sceneObject->GetEngine()) engine->Destroy(sceneObject);
        return;
    }
    // Cached before the callback runs, so a callback that returns the same object again meets the
    // duplicate check.
    cache.emplace_back(sceneObject);
    if (ParentOnCache) sceneObject->GetTransform()->SetParent(parentTransform.Get(), false);
    Notify(sceneObject, false);
    sceneObject->SetActive(false);
}

SceneObject* FastPool::MakeClone(const Vector3& position, const Quaternion& rotation,
                                 Transform* parent) const {
    const SceneObject* prefab = sourcePrefab.Get();
    // The template's own engine makes the copy; the current engine stands in when the template is
    // gone. Without either the result is null, which FastInstantiate passes on to its caller.
    Platform::Engine* engine = prefab != nullptr ? prefab->GetEngine() : Platform::Engine::Current();
    if (engine == nullptr) return nullptr;
    SceneObject* clone = engine->Instantiate(prefab, position, rotation);
    if (clone != nullptr) clone->GetTransform()->SetParent(parent, false);
    return clone;
}

void FastPool::ClearCache() {
    while (!cache.empty()) {
        SceneObject* object = cache.back().Get();
        // Popped before the destruction, so anything that runs during it no longer finds the
        // entry. Dead entries are dropped without a warning.
        cache.pop_back();
        if (object != nullptr && object->GetEngine() != nullptr)
            object->GetEngine()->DestroyImmediate(object);
    }
}

// The coroutine works through this pool's members across frames, so the pool must be neither moved
// nor destroyed until it ends. Objects returned meanwhile land on top of the stack and are
// destroyed as well.
Platform::Routine FastPool::CoClearCache() {
    while (!cache.empty()) {
        co_await waitEndFrame;
        if (cache.empty()) break;  // emptied by someone else while this routine waited
        // Read after the wait, because the top may have changed during it. A dead entry uses up a
        // frame like a live one.
        SceneObject* object = cache.back().Get();
        cache.pop_back();
        if (object != nullptr && object->GetEngine() != nullptr)
            object->GetEngine()->DestroyImmediate(object);
    }
}

void FastPool::Notify(SceneObject* object, bool instantiated) const {
    switch (NotificationType) {
        case PoolItemNotificationType::Interface: {
            // Index loop: a callback may add components to its object.
            const auto& components = object->Components();
            // The size is read again at each step, so a component appended by a callback is also
            // visited in this pass.
            for (std::size_t i = 0; i < components.size(); ++i) {
                Platform::Component* component = components[i].get();
                if (component->IsDestroyed()) continue;
                // Components that don't implement the interface are passed over; one object may
                // have several that do, and each is called in list order.
                if (auto* item = dynamic_cast<IFastPoolItem*>(component)) {
                    if (instantiated)
                        item->OnFastInstantiate();
                    else
                        item->OnFastDestroy();
                }
            }
            break;
        }
        case PoolItemNotificationType::SendMessage:
            object->SendMessage(instantiated ? InstantiateMessage() : DestroyMessage());
            break;
        case PoolItemNotificationType::BroadcastMessage:
            // Handing back broadcasts nothing: the object is about to go inactive, and its children with it.
            if (instantiated) object->BroadcastMessage(InstantiateMessage());
            break;
        case PoolItemNotificationType::None:
            break;
    }
}

}  // namespace Nimbra::Core::Runtime::Pool
