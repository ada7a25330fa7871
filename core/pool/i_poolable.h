#pragma once
// Something a MemoryPool can hand out again: Reset brings it back to its freshly made state.

namespace Nimbra::Core::Runtime::Pool {

class IPoolable {
public:
    virtual ~IPoolable();
    virtual void Reset() = 0;
};

}  // namespace Nimbra::Core::Runtime::Pool
