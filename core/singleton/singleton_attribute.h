#pragma once
// Per-class settings of a scene singleton, declared as a static member of the class (and so inherited by its
// subclasses):
//
//   class TickManager : public Singleton<TickManager> {
//   public:
//       static constexpr std::string_view FullName = "Nimbra.Core.Runtime.TickManager.TickManager";
//       static constexpr SingletonAttribute singletonAttribute{"UpdateManager", true};
//
// `Name` is the template of the resource store the instance is made from when none exists; with
// `IsDontDestroy` the instance's scene object survives scene loads.

#include <string_view>

namespace Nimbra::Core::Runtime::Singleton {

struct SingletonAttribute {
    std::string_view Name;
    bool IsDontDestroy = false;
};

// The attribute of T, or null when T declares none.
template <class T>
constexpr const SingletonAttribute* SingletonAttributeOf() {
    if constexpr (requires { T::singletonAttribute; }) {
        return &T::singletonAttribute;
    } else {
        return nullptr;
    }
}

}  // namespace Nimbra::Core::Runtime::Singleton
