#pragma once
// Ref<T>: the only way game code keeps another scene object or component across frames. It reads as null from
// the moment its target is destroyed and can never dangle (index + generation into the handle table).

#include <cstddef>
#include <type_traits>

#include "platform/scene/object.h"

namespace Platform {

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* object) { Reset(object); }

    Object* GetObject() const { return HandleTable::Resolve(index, generation); }
    void Reset(const Object* object = nullptr) {
        if (object != nullptr && !object->IsDestroyed()) {
            index = object->HandleIndex();
            generation = object->HandleGeneration();
        } else {
            index = 0;
            generation = 0;
        }
    }
    explicit operator bool() const { return GetObject() != nullptr; }
    // True when it was given nothing; a destroyed target's handle is not "unset" but stops resolving.
    bool IsUnset() const { return index == 0; }

protected:
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
    Ref(T* target) : RefBase(ToObject(target)) {}  // NOLINT(google-explicit-constructor)
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : RefBase(ToObject(static_cast<T*>(other.Get()))) {}  // NOLINT

    T* Get() const {
        Object* object = GetObject();
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(object);
        } else {
            return dynamic_cast<T*>(object);  // an interface a component implements
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Destroyed compares equal to null; two refs are equal when they resolve to the same live target.
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    static const Object* ToObject(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target;
        } else {
            return dynamic_cast<const Object*>(target);
        }
    }
};

}  // namespace Platform
