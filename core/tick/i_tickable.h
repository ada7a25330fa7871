#pragma once
// Something the TickManager calls every frame, in the group its id names. One destroyed while registered
// leaves its manager (the manager, destroyed first, is forgotten by its tickables).

#include <cstdint>

namespace Nimbra::Core::Runtime::TickManager {

class TickManager;

class ITickable {
public:
    ITickable() = default;
    ITickable(const ITickable&) = delete;
    ITickable& operator=(const ITickable&) = delete;
    virtual ~ITickable();
    virtual std::int32_t GetId() = 0;  // the group
    virtual void OnTickableEnabled() = 0;
    virtual void OnTickableDisabled() = 0;
    virtual void OnTickableUpdated(float dt) = 0;  // dt: seconds since the last frame
    virtual void SetListIndex(std::int32_t index) = 0;
    virtual std::int32_t GetListIndex() = 0;

private:
    friend class TickManager;
    TickManager* tickManager = nullptr;  // the one it is registered with
};

}  // namespace Nimbra::Core::Runtime::TickManager
