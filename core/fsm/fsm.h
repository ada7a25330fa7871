#pragma once
// A small finite-state machine: states keyed by integer ids, each with ordered actions and a transition table
// from integer event ids to other states. A change of state runs the exit hooks of the state left, then the
// enter hooks of the state entered; Update runs the update hooks of the current state. Problems are log lines
// (warning or error) and the call then does nothing further.
//
//   FSM fsm("Pet FSM");
//   FSMState* idle = fsm.AddState(0);
//   idle->CreateAction<IdleAction>(hero);
//   idle->AddTransition(toMove, fsm.AddState(1));
//   fsm.Start(0);            // idle's enter hooks
//   fsm.Update(dt);          // every frame
//
// Passes walk the live action list by index and allocate nothing: an action appended by a hook is reached in
// the same pass, and a hook that changes the state ends the pass of the state that was current when it began.
// An exit hook must not change the state of its own machine: debug builds report it, no build prevents it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/fsm/fsm_action.h"
#include "core/fsm/fsm_state.h"
#include "core/fsm/state_action_type.h"

namespace Nimbra::Core::Runtime::FSM {

class FSM {
public:
    explicit FSM(std::string name);
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    const std::string& Name() const { return name; }

    // Building
    // ------------------------------------------------------------------------------------------------- A new
    // empty state under `name`, or null with a warning when the id is taken.
    FSMState* AddState(std::int32_t name);

    // Running
    // --------------------------------------------------------------------------------------------------
    // Changes to the state with that id (leaving the current one first, even if it is the same).
    void Start(std::int32_t stateId);
    // Exit hooks of the current state, then the enter hooks of `state`. No transition table is consulted.
    void ChangeToState(FSMState* state);
    // The enter hooks of `state`, without changing the current or previous state.
    void EnterState(FSMState* state);
    void Update(float dt);  // dt: seconds since the last frame
    // The destroy hooks of the current state's actions (only those); the states stay as they are.
    void Destroy();
    // Follows the current state's transition for the event, or warns and stays.
    void SendEvent(std::int32_t eventId);

    std::int32_t GetCurrentState() const { return currentState != nullptr ? currentState->GetId() : 0; }
    std::int32_t GetPreviousState() const { return previousState != nullptr ? previousState->GetId() : 0; }

private:
    void ExitState(FSMState* state);
    FSMState* ResolveTransition(std::int32_t eventId) const;
    void ProcessStateAction(FSMState* state, StateActionType actionType, float dt);
    void ReportChangeOnExit() const;

    std::string name;
    FSMState* currentState = nullptr;
    FSMState* previousState = nullptr;
    std::unordered_map<std::int32_t, std::unique_ptr<FSMState>> stateMap;
    int exiting = 0;  // exit passes running (a change of state from one is unsupported)
};

}  // namespace Nimbra::Core::Runtime::FSM
