#pragma once
// One state of a machine: its id, its ordered actions and its transitions from event ids to other states of
// the same machine. States are made only by FSM::AddState and live as long as their machine.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/fsm/fsm_action.h"

namespace Nimbra::Core::Runtime::FSM {

class FSM;

class FSMState {
public:
    FSMState(std::int32_t id, FSM* owner);
    FSMState(const FSMState&) = delete;
    FSMState& operator=(const FSMState&) = delete;

    // Transitions
    // ---------------------------------------------------------------------------------------------- One
    // destination per event id; a second mapping of the same id logs an error and keeps the first.
    void AddTransition(std::int32_t id, FSMState* destinationState);
    FSMState* GetTransition(std::int32_t eventId) const;  // null when none

    // Actions
    // --------------------------------------------------------------------------------------------------
    // Appends `action` (an action constructed on this state calls it itself). An action already listed is not
    // added again; an action owned by another state is added with a warning.
    void AddAction(FSMAction* action);
    // Constructs an action on this state, `A(this, args...)`, and keeps it for the life of the machine.
    template <class A, class... Args>
    A* CreateAction(Args&&... args) {
        auto made = std::make_unique<A>(this, std::forward<Args>(args)...);
        A* raw = made.get();
        ownedActions.push_back(std::move(made));
        return raw;
    }
    std::vector<FSMAction*>& GetActions() { return actions; }  // the live list

    void SendEvent(std::int32_t eventId);      // the owning machine's SendEvent
    std::int32_t GetId() const { return id; }  // for the library's own use

private:
    std::int32_t id;
    FSM* owner;
    std::unordered_map<std::int32_t, FSMState*> transitionMap;
    std::vector<FSMAction*> actions;                       // hook order
    std::vector<std::unique_ptr<FSMAction>> ownedActions;  // those made by CreateAction
};

}  // namespace Nimbra::Core::Runtime::FSM
