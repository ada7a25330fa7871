#pragma once
// Something the TickManager calls every frame, in the group its id names.

#include <cstdint>

namespace Nimbra::Core::Runtime::TickManager {

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual std::int32_t GetId() = 0;  // the group
    virtual void OnTickableEnabled() = 0;
    virtual void OnTickableDisabled() = 0;
    virtual void OnTickableUpdated(float dt) = 0;  // dt: seconds since the last frame
    virtual void SetListIndex(std::int32_t index) = 0;
    virtual std::int32_t GetListIndex() = 0;
};

}  // namespace Nimbra::Core::Runtime::TickManager
