#pragma once
// Implemented by components of pooled objects that want to hear when their object is taken out of a pool or
// handed back (pools with the Interface notification). A component derives from it next to its engine base.

namespace Nimbra::Core::Runtime::Pool {

class IFastPoolItem {
public:
    virtual ~IFastPoolItem();
    virtual void OnFastInstantiate() = 0;
    virtual void OnFastDestroy() = 0;
};

}  // namespace Nimbra::Core::Runtime::Pool
