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
    const std::int32_t id = tickable->GetId();
    auto it = tickableDict.find(id);
    if (it == tickableDict.end()) {
        it = tickableDict.emplace(id, std::vector<ITickable*>()).first;
        it->second.reserve(500);
        keyList.push_back(id);
    }
    it->second.push_back(tickable);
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
    if (const auto at = std::find(list.begin(), list.end(), tickable); at != list.end()) list.erase(at);
}

void TickManager::Update() {
    const float dt = Platform::Time::DeltaTime();
    // Lengths are read again before every step: tickables (and groups) added now are reached in this step.
    for (std::size_t k = 0; k < keyList.size(); ++k) {
        const auto it = tickableDict.find(keyList[k]);
        if (it == tickableDict.end() || Extensions::IListExtensions::IsNullOrEmpty(it->second)) continue;
        std::vector<ITickable*>& list = it->second;  // stays valid when other groups are added
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->OnTickableUpdated(dt);
    }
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
    isAdded = true;
}

void TickableBehaviour::OnTickableDisabled() {
    if (!isAdded) return;
    if (TickManager* manager = TickManager::Instance()) manager->RemoveTickable(this);
    isAdded = false;
}

std::int32_t TickableBehaviour::GetId() {
    static const auto id = static_cast<std::int32_t>(std::type_index(typeid(TickableBehaviour)).hash_code());
    return id;
}

}  // namespace Nimbra::Core::Runtime::TickManager
