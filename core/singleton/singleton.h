#pragma once
// One live component per type. A class derives from Singleton<itself>, names itself and implements Init():
//
//   class GameManager : public Singleton<GameManager> {
//   public:
//       static constexpr std::string_view FullName = "GameManager";   // namespaces joined by dots
//       void Init() override;                                         // once, on the surviving instance
//   };
//   GameManager::Instance()->...                                      // null until one has woken
//
// The wake step (Awake) finds the instance among the live, active components of the type in the loaded scene,
// or makes it from the template named by the class's SingletonAttribute (singleton_attribute.h). A component
// that wakes while another of its type is live has its scene object destroyed at the end of the frame and
// never runs Init(). A subclass that needs Awake itself calls Singleton<T>::Awake() first.
//
// Instance() only reads: it never searches or creates. It reads null once the instance has been destroyed.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/singleton/prefab_attribute.h"
#include "core/singleton/singleton_attribute.h"
#include "platform/log/log.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/engine.h"
#include "platform/scene/ref.h"

namespace Nimbra::Core::Runtime::Singleton {

namespace Detail {
// The root of the resource store's template `name`, or null when there is none.
Platform::SceneObject* LoadTemplate(std::string_view name);
}  // namespace Detail

template <class T>
class Singleton : public Platform::Behaviour {
public:
    // So a derived class can write `static constexpr SingletonAttribute singletonAttribute{...}` (inside it
    // the name Singleton means this base, not the namespace).
    using SingletonAttribute = Runtime::Singleton::SingletonAttribute;
    using PrefabAttribute = Runtime::Singleton::PrefabAttribute;

    static T* Instance() { return _instance.Get(); }

    // Per-class start-up, run once by the wake step of the surviving instance.
    virtual void Init() = 0;

    void Awake() override;

protected:
    Singleton() = default;

private:
    static void GetInstance(Platform::Engine& engine);
    static std::string Name() { return std::string(T::FullName); }

    static inline Platform::Ref<T> _instance;
};

// Same mechanism: every component here stores its fields through VisitFields, so there is no second base.
template <class T>
using SerializedSingleton = Singleton<T>;

template <class T>
void Singleton<T>::Awake() {
    static_assert(std::is_base_of_v<Singleton<T>, T>, "a singleton derives from Singleton<itself>");
    static_assert(std::is_convertible_v<decltype(T::FullName), std::string_view>,
                  "a singleton declares `static constexpr std::string_view FullName`");
    Platform::Engine* engine = GetSceneObject()->GetEngine();
    if (engine == nullptr) return;
    std::vector<T*> live;
    engine->FindObjectsOfType(live, false);
    if (live.size() >= 2) {
        engine->Destroy(GetSceneObject());  // at the end of the frame
        GetInstance(*engine);
        return;
    }
    GetInstance(*engine);
    Init();
}

template <class T>
void Singleton<T>::GetInstance(Platform::Engine& engine) {
    using Platform::Log;
    if (_instance) return;
    const SingletonAttribute* attribute = Runtime::Singleton::SingletonAttributeOf<T>();

    std::vector<T*> live;
    engine.FindObjectsOfType(live, false);
    if (!live.empty()) {
        _instance = live.front();
        if (live.size() > 1) {
            Log::Warning("There is more than one instance of Singleton of type \"" + Name() +
                         "\". Keeping the first. Destroying the others.");
            // Through references: destroying one object may take others (its children) with it.
            const std::vector<Platform::Ref<T>> others(live.begin() + 1, live.end());
            for (const Platform::Ref<T>& other : others)
                if (T* t = other.Get()) engine.DestroyImmediate(t->GetSceneObject());
        }
        if (attribute != nullptr && attribute->IsDontDestroy && _instance)
            engine.DontDestroyOnLoad(_instance->GetSceneObject());
        return;
    }

    if (attribute == nullptr) {
        Log::Error(Name() + "class does not have SingletonAttribute ! Please add SingletonAttribute for " +
                   Name());
    } else if (attribute->Name.empty()) {
        Log::Error("Cannot find prefab of " + Name());
    } else if (Platform::SceneObject* source = Detail::LoadTemplate(attribute->Name)) {
        // The copy's own wake step registers it, keeps it alive if asked and runs its Init().
        Platform::SceneObject* copy = engine.Instantiate(source);
        _instance = copy != nullptr ? copy->GetComponent<T>() : nullptr;
        if (copy != nullptr) copy->SetName(Name());
        return;
    } else {
        Log::Error("Cannot find prefab of " + Name() + "! Put prefab of" + Name() + " into Resources folder");
    }
    _instance = nullptr;
}

}  // namespace Nimbra::Core::Runtime::Singleton
