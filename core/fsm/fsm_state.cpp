/*
 * Keeps a state's event table and its hook-ordered action list, and passes events up to the owning
 * machine. Rejected additions are logged and leave the table or list as it was.
 */
#include "core/fsm/fsm_state.h"

#include <algorithm>
#include <string>

#include "core/fsm/fsm.h"
#include "platform/log/log.h"

namespace Nimbra::Core::Runtime::FSM {

using Platform::Log;

FSMState::FSMState(std::int32_t stateId, FSM* machine) : id(stateId), owner(machine) {}

void FSMState::AddTransition(std::int32_t eventId, FSMState* destinationState) {
    if (transitionMap.contains(eventId)) {
        Log::Error("state " + std::to_string(id) + " already contains transition for " +
                   std::to_string(eventId));
        return;
    }
    transitionMap.emplace(eventId, destinationState);
}

FSMState* FSMState::GetTransition(std::int32_t eventId) const {
    const auto it = transitionMap.find(eventId);
    // A destination stored as null reads the same as a missing event.
    return it == transitionMap.end() ? nullptr : it->second;
}

void FSMState::AddAction(FSMAction* action) {
    if (action == nullptr) {
        Log::Error("state " + std::to_string(id) + " cannot add a null action");
        return;
    }
    // Listed twice, an action would get each hook twice per pass.
    if (std::find(actions.begin(), actions.end(), action) != actions.end()) {
        Log::Warning("This state already contains " + action->ToString());
        return;
    }
    if (action->GetOwner() != this) Log::Warning("This state doesn't own " + action->ToString());
    actions.push_back(action);
}

void FSMState::SendEvent(std::int32_t eventId) {
    // The machine resolves the event against its current state, which need not be this one.
    owner->SendEvent(eventId);
}

}  // namespace Nimbra::Core::Runtime::FSM
