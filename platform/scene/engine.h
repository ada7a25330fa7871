#pragma once
// The engine: owner of every scene object, runner of the frame.
//
// The frame, in this order:
//   1. advance time                      7. path agents step (FrameStage::Navigation)
//   2. touch input (FrameStage::Input)   8. physics steps, trigger notifications (FrameStage::Physics)
//   3. Start of unstarted behaviours     9. tweens (FrameStage::Tweens), LateUpdate, camera
//   (FrameStage::Camera)
//   4. Update                           10. due destructions
//   5. routines: seconds, conditions,   11. drawing (FrameStage::Draw)
//      next frame                       12. routines waiting for the end of the frame
//   6. animators (FrameStage::Animation)
// Memory of destroyed objects is reclaimed after step 12, never under a running hook.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/routine/routine_scheduler.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace Platform {

enum class FrameStage { Input, Animation, Navigation, Physics, Tweens, Camera, Draw, Count };

// A per-engine subsystem (the physics world, the navmesh, the tween manager, ...), made on first use by
// `Engine::Service<T>()` and destroyed after every object of the engine, in reverse order of creation.
class EngineService {
public:
    virtual ~EngineService() = default;
};

// A subsystem stepped at one stage of every frame (physics, animators, tweens, the renderer, ...).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void Step(FrameStage stage) = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that free functions and static facades use: the most recently created live one.
    static Engine* Current() { return current; }

    // Objects
    // --------------------------------------------------------------------------------------------------
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A dormant object of a template tree (the template loader's building block).
    SceneObject* CreateTemplateObject(std::string name, Transform* parent = nullptr);

    // Deep copies. References into the copied tree are remapped to the copy, others are kept. The copy's
    // hooks run as for any new object. With a parent, the copy keeps the original's local values under it.
    SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const T* original, Transform* parent = nullptr) {
        if (original == nullptr) return nullptr;
        SceneObject* copy = Instantiate(original->GetSceneObject(), parent);
        return copy ? copy->template GetComponent<T>() : nullptr;
    }
    // A dormant copy (for nested templates): no hooks.
    SceneObject* InstantiateTemplate(const SceneObject* original, Transform* parent = nullptr);

    // Destruction of objects or components: at the end of this frame (delay 0) or after `delay` scaled
    // seconds.
    void Destroy(Object* target, float delay = 0.0f);
    void DestroyImmediate(Object* target);
    void DontDestroyOnLoad(SceneObject* object);

    // Scenes
    // -------------------------------------------------------------------------------------------------
    // Replaces the running scene by copies of `sceneRoots` (a dormant forest); keep-alive objects stay.
    std::vector<SceneObject*> LoadScene(std::span<SceneObject* const> sceneRoots);
    const std::vector<SceneObject*>& Roots() const { return roots; }
    int RootIndex(const SceneObject* object) const;
    void SetRootIndex(SceneObject* object, int index);

    // Queries over the loaded scene, in hierarchy order (roots in order, each depth first).
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (SceneObject* root : roots) root->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (SceneObject* root : roots)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    SceneObject* Find(std::string_view name) const;             // first active object with this name
    std::size_t ObjectCount() const { return objects.size(); }  // live objects, templates included
    // Goes up whenever an object's layer is set, so that systems keyed on layers look only then.
    std::uint64_t LayerChangeCount() const { return layerChanges; }

    // The frame
    // -------------------------------------------------------------------------------------------------
    void Frame(float unscaledDeltaTime);
    void AddSystem(FrameStage stage, FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    RoutineScheduler& Routines() { return routines; }
    FrameStage CurrentStage() const { return stage; }

    // Services: `T` derives from EngineService and is constructible from `Engine&`.
    template <class T>
    T& Service() {
        if (T* found = FindService<T>()) return *found;
        auto made = std::make_unique<T>(*this);
        T* raw = made.get();
        services.emplace_back(std::type_index(typeid(T)), std::move(made));
        return *raw;
    }
    template <class T>
    T* FindService() const {
        for (const auto& entry : services)
            if (entry.first == std::type_index(typeid(T))) return static_cast<T*>(entry.second.get());
        return nullptr;
    }

    // Application
    // -----------------------------------------------------------------------------------------------
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();
    int TargetFrameRate() const { return targetFrameRate; }  // -1: platform default
    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

private:
    // Engine side: scene objects and behaviours report their changes here. Game code goes through
    // SceneObject::AddComponent / SetActive / SetLayer, Transform::SetParent and Behaviour::SetEnabled.
    friend class SceneObject;
    friend class Behaviour;
    void OnComponentAttached(SceneObject* object, Component* component);
    void RefreshActivation(SceneObject* root);
    void OnLayerChanged() { ++layerChanges; }
    void OnBehaviourEnabledChanged(Behaviour* behaviour);
    void Reparent(SceneObject* object, Transform* newParent, bool worldPositionStays);

    using RemapTable = std::unordered_map<const Object*, Object*>;

    SceneObject* NewObject(std::string name, bool dormant);
    SceneObject* CloneTree(const SceneObject* source, bool dormant, RemapTable& map,
                           std::vector<std::pair<Component*, Component*>>& pairs);
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    std::vector<SceneObject*> CloneForest(std::span<const SceneObject* const> sources, Transform* parent,
                                          bool dormant, const Pose* pose);
    void ActivateBatch(std::span<SceneObject* const> roots);
    void CollectTransitions(SceneObject* object, bool parentActive, std::vector<SceneObject*>& on,
                            std::vector<SceneObject*>& off);
    void HookEnable(Behaviour* b);
    void HookDisable(Behaviour* b);
    void DestroyObjectNow(SceneObject* object);
    void DestroyComponentNow(Component* component);
    void Unregister(SceneObject* object);
    void RunSystems(FrameStage at);
    void RunStarts();
    void RunDueDestructions();
    void CompactUpdateList();
    void Reclaim();

    std::vector<std::unique_ptr<SceneObject>> objects;  // every live object; order is not meaningful
    std::uint64_t layerChanges = 0;                     // see LayerChangeCount
    std::vector<SceneObject*> roots;                    // scene roots in hierarchy order
    std::vector<std::unique_ptr<SceneObject>> graveyard;
    std::vector<std::unique_ptr<Component>> componentGraveyard;

    std::vector<Behaviour*> updateList;        // started, active and enabled; null marks a hole
    std::vector<Ref<Behaviour>> pendingStart;  // a behaviour may be destroyed before its Start
    bool updateHoles = false;

    struct PendingDestroy {
        RefBase target;
        double due;  // scaled seconds
    };
    std::vector<PendingDestroy> pendingDestroy;

    // Working lists of activation passes, one set per nesting level (hooks may activate other objects), kept
    // between passes so that reusing pooled objects allocates nothing.
    struct ActivationScratch {
        std::vector<SceneObject*> on;
        std::vector<SceneObject*> off;
        std::vector<std::pair<int, Behaviour*>> waking;  // wake order, behaviour
    };
    std::vector<std::unique_ptr<ActivationScratch>> activationScratch;
    std::size_t activationDepth = 0;

    std::vector<std::pair<FrameStage, FrameSystem*>> systems;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> services;
    RoutineScheduler routines;
    RoutineScheduler* previousScheduler = nullptr;
    Engine* previous = nullptr;
    FrameStage stage = FrameStage::Count;
    int targetFrameRate = -1;
    bool quitRequested = false;

    static inline Engine* current = nullptr;
};

// Free functions on the current engine, for game code.
void Destroy(Object* target, float delay = 0.0f);
void DestroyImmediate(Object* target);
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
void DontDestroyOnLoad(SceneObject* object);
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
    Engine::Current()->FindObjectsOfType(out, includeInactive);
}

}  // namespace Platform
