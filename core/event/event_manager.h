#pragma once
// The process-wide publish/subscribe bus. Publishers hand an event object to Raise; every listener registered
// for the event's exact class is called at once, in registration order. Publishers and listeners never name
// each other.
//
//   EventManager::Instance().AddListener(this, &Enemy::OnHeroDie);     // void OnHeroDie(const HeroDieEvent&)
//   EventManager::Instance().Raise(HeroDieEvent{HeroType::Archer});
//   EventManager::Instance().RemoveListener(this, &Enemy::OnHeroDie);
//
// A listener is one member function of one object (or one free function): adding it twice registers it once,
// and the same method on two objects is two listeners. A listener whose object is a scene object (a
// component) is never called once that object has been destroyed; it drops out of the bus by itself. Other
// owners remove their listeners before they die.
//
// A raise walks the list that stood when it began: listeners added or removed by a listener change later
// raises only. Lists are therefore replaced, never changed in place, and a raise only takes a reference to
// the list.

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/event/game_event.h"
#include "platform/scene/object.h"
#include "platform/scene/ref.h"

namespace Nimbra::Core::Runtime::EventManager {

class EventManager {
private:
    // Identity of a listener: the object and the function it names.
    struct ListenerKey {
        const void* object = nullptr;
        const std::type_info* signature = nullptr;  // type of the member (or free) function pointer
        std::array<unsigned char, 2 * sizeof(void*)> function{};

        friend bool operator==(const ListenerKey& a, const ListenerKey& b) {
            return a.object == b.object && a.function == b.function && *a.signature == *b.signature;
        }
    };
    struct ListenerKeyHash {
        std::size_t operator()(const ListenerKey& key) const noexcept;
    };

    // The wrapper stored for a typed listener: calls it with the event converted to its class.
    struct Wrapper {
        ListenerKey key;
        void (*invoke)(const Wrapper& self, const GameEvent& e) = nullptr;
        Platform::RefBase owner;  // set when the object is a scene object
        bool watched = false;     // the object is a scene object: dead once it is destroyed

        bool Alive() const { return !watched || static_cast<bool>(owner); }
    };
    using WrapperList = std::shared_ptr<const std::vector<Wrapper>>;

public:
    // A typed listener of events of class T: one member function of one object, or a free function, taking a
    // `const T&`. `EventDelegate<GameEvent>` (the default) is the untyped shape the bus calls.
    template <class T = GameEvent>
    class EventDelegate {
        static_assert(std::is_base_of_v<GameEvent, T>, "events derive from GameEvent");

    public:
        template <class Owner, class Class>
        requires std::is_base_of_v<Class, Owner> EventDelegate(Owner* owner,
                                                               void (Class::*method)(const T&)) {
            Bind<Class*>(static_cast<Class*>(owner), method);
            Watch(owner);
        }
        template <class Owner, class Class>
        requires std::is_base_of_v<Class, Owner> EventDelegate(const Owner* owner,
                                                               void (Class::*method)(const T&) const) {
            Bind<const Class*>(static_cast<const Class*>(owner), method);
            Watch(owner);
        }
        EventDelegate(
            void (*function)(const T&)) {  // NOLINT(google-explicit-constructor): reads like a pointer
            Store(nullptr, function);
            wrapper.invoke = [](const Wrapper& self, const GameEvent& e) {
                void (*f)(const T&) = nullptr;
                std::memcpy(&f, self.key.function.data(), sizeof f);
                f(static_cast<const T&>(e));
            };
        }

        void operator()(const T& e) const { wrapper.invoke(wrapper, e); }
        friend bool operator==(const EventDelegate& a, const EventDelegate& b) {
            return a.wrapper.key == b.wrapper.key;
        }

    private:
        friend class EventManager;

        template <class Function>
        void Store(const void* object, Function function) {
            static_assert(sizeof(Function) <= sizeof(ListenerKey::function),
                          "unsupported member pointer size");
            wrapper.key.object = object;
            wrapper.key.signature = &typeid(Function);
            std::memcpy(wrapper.key.function.data(), &function, sizeof(Function));
        }
        template <class ObjectPointer, class Method>
        void Bind(ObjectPointer object, Method method) {
            Store(static_cast<const void*>(object), method);
            wrapper.invoke = [](const Wrapper& self, const GameEvent& e) {
                Method m = nullptr;
                std::memcpy(&m, self.key.function.data(), sizeof m);
                auto target = static_cast<ObjectPointer>(const_cast<void*>(self.key.object));
                (target->*m)(static_cast<const T&>(e));
            };
        }
        template <class Owner>
        void Watch(const Owner* owner) {
            const Platform::Object* object = nullptr;
            if constexpr (std::is_base_of_v<Platform::Object, Owner>) {
                object = owner;
            } else if constexpr (std::is_polymorphic_v<Owner>) {
                object = dynamic_cast<const Platform::Object*>(owner);  // an interface a component implements
            }
            if (object == nullptr) return;
            wrapper.watched = true;
            wrapper.owner.Reset(object);
        }

        Wrapper wrapper;
    };

    EventManager() = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // The bus, made on first read; it lives until the process ends and is never cleared.
    static EventManager& Instance() {
        if (instance == nullptr) instance = new EventManager();
        return *instance;
    }

    // Registration
    // ---------------------------------------------------------------------------------------------
    template <class T>
    void AddListener(const EventDelegate<T>& del) {
        Add(std::type_index(typeid(T)), del.wrapper);
    }
    template <class T>
    void RemoveListener(const EventDelegate<T>& del) {
        Remove(std::type_index(typeid(T)), del.wrapper.key);
    }
    template <class T, class Owner, class Class>
    requires std::is_base_of_v<Class, Owner>
    void AddListener(Owner* owner, void (Class::*method)(const T&)) {
        AddListener(EventDelegate<T>(owner, method));
    }
    template <class T, class Owner, class Class>
    requires std::is_base_of_v<Class, Owner>
    void AddListener(const Owner* owner, void (Class::*method)(const T&) const) {
        AddListener(EventDelegate<T>(owner, method));
    }
    template <class T>
    void AddListener(void (*function)(const T&)) {
        AddListener(EventDelegate<T>(function));
    }
    template <class T, class Owner, class Class>
    requires std::is_base_of_v<Class, Owner>
    void RemoveListener(Owner* owner, void (Class::*method)(const T&)) {
        RemoveListener(EventDelegate<T>(owner, method));
    }
    template <class T, class Owner, class Class>
    requires std::is_base_of_v<Class, Owner>
    void RemoveListener(const Owner* owner, void (Class::*method)(const T&) const) {
        RemoveListener(EventDelegate<T>(owner, method));
    }
    template <class T>
    void RemoveListener(void (*function)(const T&)) {
        RemoveListener(EventDelegate<T>(function));
    }

    // Calls every listener of the exact class of `e` (not those of its base classes), earliest registered
    // first. Nobody listening is silent. A listener that throws ends the walk and the exception reaches the
    // raiser.
    void Raise(const GameEvent& e);

    // Listeners registered over all event classes, not counting those whose scene object has been destroyed.
    int DelegateLookupCount() const;

    // Diagnostics: whether class T has an entry (a class without listeners has none) and its wrapper count.
    template <class T>
    bool HasEntry() const {
        return delegates.contains(std::type_index(typeid(T)));
    }
    template <class T>
    std::size_t DelegateCount() const {
        const auto it = delegates.find(std::type_index(typeid(T)));
        return it == delegates.end() ? 0 : it->second->size();
    }

private:
    void Add(std::type_index type, const Wrapper& wrapper);
    void Remove(std::type_index type, const ListenerKey& key);
    // Replaces the list of `type` by the one without `removed` and without dead wrappers, and forgets those.
    void Rebuild(std::type_index type, const ListenerKey* removed, const Wrapper* appended);

    std::unordered_map<std::type_index, WrapperList> delegates;
    std::unordered_map<ListenerKey, Wrapper, ListenerKeyHash> delegateLookup;

    static inline EventManager* instance = nullptr;
};

}  // namespace Nimbra::Core::Runtime::EventManager
