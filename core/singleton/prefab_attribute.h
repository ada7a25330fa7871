#pragma once
// A template name attached to a class as a static member `prefabAttribute` (inherited by subclasses). Nothing
// in the library reads it; it is kept for classes that name their template this way.

#include <string_view>

namespace Nimbra::Core::Runtime::Singleton {

struct PrefabAttribute {
    std::string_view Name;
    bool Persistent = false;
};

// The attribute of T, or null when T declares none.
template <class T>
constexpr const PrefabAttribute* PrefabAttributeOf() {
    if constexpr (requires { T::prefabAttribute; }) {
        return &T::prefabAttribute;
    } else {
        return nullptr;
    }
}

}  // namespace Nimbra::Core::Runtime::Singleton
