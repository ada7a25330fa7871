#pragma once
// One per-frame call for many objects: tickables register with the TickManager singleton and it calls them
// all from its own Update, group by group (groups in the order their ids were first registered, tickables in
// registration order). A tickable added during the step is called in it if its group is the current one or a
// later one. Made from the template "UpdateManager" when none is placed, kept alive across scene loads, and
// woken before ordinary components (wake order -4997) so they find it when they enable.
//
// Tickables are kept by pointer: TickableBehaviour removes itself when disabled, and any tickable destroyed
// while registered leaves at once, also in the middle of the step (no later one is skipped).

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/singleton/singleton.h"
#include "core/tick/i_tickable.h"

namespace Nimbra::Core::Runtime::TickManager {

class TickManager : public Singleton::Singleton<TickManager> {
public:
    static constexpr std::string_view FullName = "Nimbra.Core.Runtime.TickManager.TickManager";
    static constexpr SingletonAttribute singletonAttribute{"UpdateManager", true};
    static constexpr int WakeOrder = -4997;

    ~TickManager() override;  // its tickables forget it

    // Makes the structures, each with room for 1000 entries.
    void Init() override;

    // Appends the tickable to its group (made with room for 500 on first use) and tells it its position
    // there. A tickable added twice is called twice per frame.
    void AddTickable(ITickable* tickable);
    // Removes its first occurrence from its group; the others keep the list index they were given.
    void RemoveTickable(ITickable* tickable);

    // The per-frame step.
    void Update() override;

    std::unordered_map<std::int32_t, std::vector<ITickable*>>& TickableDict() { return tickableDict; }
    std::vector<ITickable*>& TickableList() { return tickableList; }  // made by Init, otherwise unused

    std::vector<std::int32_t> keyList;  // group ids in order of first registration; never shrinks

private:
    friend class ITickable;
    void Forget(ITickable* tickable);  // from ~ITickable: every registration of it
    // Erases an entry, keeping the step on the tickable it was about to call.
    void EraseAt(std::vector<ITickable*>& list, std::size_t at);

    std::unordered_map<std::int32_t, std::vector<ITickable*>> tickableDict;
    std::vector<ITickable*> tickableList;
    std::vector<ITickable*>* stepping = nullptr;  // the group the step is in
    std::size_t steppingNext = 0;                 // in `stepping`: the next tickable the step calls
};

// Registers TickManager (wake order -4997) and TickableBehaviour for templates.
void RegisterTickComponents();

}  // namespace Nimbra::Core::Runtime::TickManager
