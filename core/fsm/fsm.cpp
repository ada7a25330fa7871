/*
 * Runs a state machine whose states are owned by a map under integer ids. Start and SendEvent find
 * a destination and pass it to ChangeToState, which runs the old state's exit actions, swaps the
 * current state and runs the new one's enter actions. Hooks go through ProcessStateAction, which
 * ends its pass once another state is current. Until a first state is entered, Update and Destroy
 * do nothing and SendEvent logs an error.
 */
#include "core/fsm/fsm.h"

#include <string>
#include <utility>

#include "platform/log/log.h"

namespace Nimbra::Core::Runtime::FSM {

using Platform::Log;

FSM::FSM(std::string machineName) : name(std::move(machineName)) {}

// Returns null for an id already in use and leaves the existing state untouched, so callers must
// check the result. The pointer returned does not own the state.
FSMState* FSM::AddState(std::int32_t id) {
    if (stateMap.contains(id)) {
        Log::Warning("The FSM already contains: " + std::to_string(id));
        return nullptr;
    }
    auto state = std::make_unique<FSMState>(id, this);
    FSMState* raw = state.get();
    stateMap.emplace(id, std::move(state));
    return raw;
}

void FSM::Start(std::int32_t stateId) {
    const auto it = stateMap.find(stateId);
    if (it == stateMap.end()) {
        Log::Warning("The FSM doesn't contain: " + std::to_string(stateId));
        return;
    }
    ChangeToState(it->second.get());
}

void FSM::ChangeToState(FSMState* state) {
    if (state == nullptr) {
        Log::Error("The FSM " + name + " cannot change to a null state");
        return;
    }
    ReportChangeOnExit();
    if (currentState != nullptr) ExitState(currentState);
    // The swap sits between exit and enter because ProcessStateAction compares against
    // currentState: exit hooks run with the old state current, enter hooks with the new one.
    // Changing to the state already current still runs both.
    previousState = currentState;
    currentState = state;
    EnterState(state);
}

void FSM::EnterState(FSMState* state) {
    if (state == nullptr) {
        Log::Error("The FSM " + name + " cannot enter a null state");
        return;
    }
    ProcessStateAction(state, StateActionType::OnEnter, 0.0f);
}

void FSM::ExitState(FSMState* state) {
    // Above zero while exit hooks run, which is how ReportChangeOnExit recognises a change made
    // from inside one.
    ++exiting;
    ProcessStateAction(state, StateActionType::OnExit, 0.0f);
    --exiting;
}

void FSM::Update(float dt) {
    if (currentState != nullptr) ProcessStateAction(currentState, StateActionType::OnUpdate, dt);
}

// Runs the current state's destroy hooks and nothing more: currentState and the map stay as they
// are.
void FSM::Destroy() {
    if (currentState != nullptr) ProcessStateAction(currentState, StateActionType::OnDestroy, 0.0f);
}

void FSM::SendEvent(std::int32_t eventId) {
    if (currentState == nullptr) {
        Log::Error("The FSM " + name + " has not started: event " + std::to_string(eventId) + " ignored");
        return;
    }
    if (FSMState* destination = ResolveTransition(eventId)) {
        ChangeToState(destination);
        return;
    }
    Log::Warning("The current state has no transition for event " + std::to_string(eventId));
}

FSMState* FSM::ResolveTransition(std::int32_t eventId) const {
    return currentState->GetTransition(eventId);
}

void FSM::ProcessStateAction(FSMState* state, StateActionType actionType, float dt) {
    std::vector<FSMAction*>& actions = state->GetActions();
    if (actions.empty()) return;
    const FSMState* passState = currentState;
    // By index, re-reading the size: hooks may append actions (reached in this pass) or change the state
    // (which ends the pass at once).
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // If the first of three enter actions moves to another state, that nested change has
        // already run the new state's enter hooks, and the two actions left here are skipped.
        if (currentState != passState) return;
        FSMAction* action = actions[i];
        switch (actionType) {
            case StateActionType::OnEnter:
                action->OnEnter();
                break;
            case StateActionType::OnExit:
                action->OnExit();
                break;
            case StateActionType::OnUpdate:
                action->OnUpdate(dt);
                break;
            case StateActionType::OnDestroy:
                action->OnDestroy();
                break;
        }
    }
}

void FSM::ReportChangeOnExit() const {
#ifndef NDEBUG
    // Logs only, in builds without NDEBUG; the change goes ahead either way.
    if (exiting > 0) Log::Error("State cannont be changed on exit of the specified state");
#endif
}

}  // namespace Nimbra::Core::Runtime::FSM
