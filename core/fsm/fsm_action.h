#pragma once
// Base of every state-machine action. An action joins its state by being constructed (the state's first
// argument), so the order of construction is the order of the hooks. Every hook does nothing here; an action
// overrides those it needs.
//
//   attackAction = attackState->CreateAction<AttackAction>(hero, this);   // owned by the state
//
// An action made elsewhere (a member, or on the stack) is only listed by its state and must outlive the
// machine. (Name the state parameter of a derived constructor other than `owner`, which is this class's
// field.)

#include <string>

namespace Nimbra::Core::Runtime::FSM {

class FSMState;

class FSMAction {
public:
    explicit FSMAction(FSMState* owner);
    virtual ~FSMAction() = default;
    FSMAction(const FSMAction&) = delete;
    FSMAction& operator=(const FSMAction&) = delete;

    FSMState* GetOwner() const { return owner; }

    // Hooks, run by the machine.
    virtual void OnEnter() {}
    virtual void OnUpdate(float dt) { (void)dt; }  // dt: seconds since the last frame
    virtual void OnExit() {}
    virtual void OnDestroy() {}

    // The text form used in the state's messages: the full type name, namespaces joined by dots
    // ("Nimbra.Core.Runtime.FSM.FSMAction").
    virtual std::string ToString() const;

private:
    FSMState* owner;
};

}  // namespace Nimbra::Core::Runtime::FSM
