/*
 * Steps registered tickables once per frame. They are kept in one vector per group id, while
 * keyList fixes the order of the groups. Registering also stores the manager in the tickable, and
 * whichever of the two is destroyed first uses that link to detach from the other. Both removal
 * paths end in EraseAt, which corrects the running step's cursor so callbacks may remove entries.
 */
#include "core/tick/tick_manager.h"

#include <algorithm>
#include <string>
#include <typeindex>

#include "core/tick/tickable_behaviour.h"
#include "core/utils/i_list_extensions.h"
#include "platform/log/log.h"
#include "platform/scene/component_registry.h"
#include "platform/time/time.h"

namespace Nimbra::Core::Runtime::TickManager {

using Platform::Log;

// TickManager
// -----------------------------------------------------------------------------------------------------

ITickable::~ITickable() {
    if (tickManager != nullptr) tickManager->Forget(this);
}

TickManager::~TickManager() {
    // A tickable since registered with another manager keeps that newer link.
    for (auto& [id, list] : tickableDict)
        for (ITickable* tickable : list)
            if (tickable->tickManager == this) tickable->tickManager = nullptr;
}

void TickManager::Init() {
    keyList = {};
    keyList.reserve(1000);
    tickableDict = {};
    tickableDict.reserve(1000);
    tickableList = {};
    tickableList.reserve(1000);
}

void TickManager::AddTickable(ITickable* tickable) {
    if (tickable == nullptr) {
        Log::Error("TickManager.AddTickable: the tickable is null");
        return;
    }
    // The id is asked for again on removal, so it must not change while the tickable is
    // registered.
    const std::int32_t id = tickable->GetId();
    auto it = tickableDict.find(id);
    if (it == tickableDict.end()) {
        it = tickableDict.emplace(id, std::vector<ITickable*>()).first;
        it->second.reserve(500);
        // Update walks keyList because an unordered_map has no dependable order. Emptied groups
        // stay in the map, so an id is pushed here once.
        keyList.push_back(id);
    }
    it->second.push_back(tickable);
    tickable->tickManager = this;
    tickable->SetListIndex(static_cast<std::int32_t>(it->second.size()) - 1);
}

void TickManager::RemoveTickable(ITickable* tickable) {
    if (tickable == nullptr) return;
    const std::int32_t id = tickable->GetId();
    const auto it = tickableDict.find(id);
    if (it == tickableDict.end()) {
        Log::Error("TickManager.RemoveTickable: there are no tickables with id " + std::to_string(id));
        return;
    }
    std::vector<ITickable*>& list = it->second;
    const auto at = std::find(list.begin(), list.end(), tickable);
    if (at == list.end()) return;
    EraseAt(list, static_cast<std::size_t>(at - list.begin()));
    // A tickable added twice still has an entry after one removal, and its destructor needs the
    // link to clear that entry.
    if (tickable->tickManager == this && std::find(list.begin(), list.end(), tickable) == list.end())
        tickable->tickManager = nullptr;
}

void TickManager::Forget(ITickable* tickable) {
    // Searches by address in every group, since the derived GetId can no longer be called from the
    // base destructor. Going backwards, an erase does not shift entries still to be checked.
    for (auto& [id, list] : tickableDict)
        for (std::size_t i = list.size(); i-- > 0;)
            if (list[i] == tickable) EraseAt(list, i);
}

void TickManager::EraseAt(std::vector<ITickable*>& list, std::size_t at) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    // With A, B, C and B running, steppingNext is 2. If B removes itself, it drops to 1, where C
    // now sits. If B removes C instead, it stays 2 and the loop ends.
    if (&list == stepping && at < steppingNext) --steppingNext;
}

void TickManager::Update() {
    const float dt = Platform::Time::DeltaTime();
    // Lengths are read again before every step: tickables (and groups) added now are reached in this step.
    for (std::size_t k = 0; k < keyList.size(); ++k) {
        const auto it = tickableDict.find(keyList[k]);
        if (it == tickableDict.end() || Extensions::IListExtensions::IsNullOrEmpty(it->second)) continue;
        std::vector<ITickable*>& list = it->second;  // stays valid when other groups are added
        stepping = &list;
        // The index moves on before the call, so EraseAt sees it past the running tickable. An
        // index also survives the vector reallocating when a callback adds to it.
        for (steppingNext = 0; steppingNext < list.size();) list[steppingNext++]->OnTickableUpdated(dt);
    }
    stepping = nullptr;
}

void RegisterTickComponents() {
    Platform::ComponentRegistry::Register<TickManager>("TickManager", TickManager::WakeOrder);
    Platform::ComponentRegistry::Register<TickableBehaviour>("TickableBehaviour");
}

// TickableBehaviour
// -----------------------------------------------------------------------------------------------

void TickableBehaviour::OnTickableEnabled() {
    TickManager* manager = TickManager::Instance();
    if (manager == nullptr) {
        Log::Error("TickableBehaviour on '" + GetSceneObject()->Name() +
                   "': there is no TickManager to register with");
        return;
    }
    manager->AddTickable(this);
    // Set only after registering, so disabling after a failed enable does nothing.
    isAdded = true;
}

void TickableBehaviour::OnTickableDisabled() {
    if (!isAdded) return;
    if (TickManager* manager = TickManager::Instance()) manager->RemoveTickable(this);
    isAdded = false;
}

std::int32_t TickableBehaviour::GetId() {
    // Names the base class rather than the object's own type, so subclasses share one group unless
    // they override GetId.
    static const auto id = static_cast<std::int32_t>(std::type_index(typeid(TickableBehaviour)).hash_code());
    return id;
}

}  // namespace Nimbra::Core::Runtime::TickManager
