#pragma once
// A component ticked by the TickManager instead of the engine: registered exactly while it is enabled.
// Derived components put their per-frame work in OnTickableUpdated. All of them share one group unless they
// override GetId.

#include <cstdint>

#include "core/tick/i_tickable.h"
#include "platform/scene/behaviour.h"

namespace Nimbra::Core::Runtime::TickManager {

class TickableBehaviour : public Platform::Behaviour, public ITickable {
public:
    void OnEnable() override { OnTickableEnabled(); }
    void OnDisable() override { OnTickableDisabled(); }

    // Registers with TickManager::Instance().
    void OnTickableEnabled() override;
    // Removes itself when registered.
    void OnTickableDisabled() override;
    void OnTickableUpdated(float dt) override { (void)dt; }
    // The group of every TickableBehaviour, from the identity of this class.
    std::int32_t GetId() override;

    void SetListIndex(std::int32_t index) final { listIndex = index; }
    std::int32_t GetListIndex() final { return listIndex; }

    bool IsAdded() const { return isAdded; }

private:
    bool isAdded = false;
    std::int32_t listIndex = -1;
};

}  // namespace Nimbra::Core::Runtime::TickManager
