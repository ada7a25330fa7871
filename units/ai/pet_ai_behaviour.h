#pragma once
// The hero AI: idle, move and attack. The game moves it only through ChangeState (the stroke, the end of a
// walk, the attack routine, the idle target check); the transition table is built for completeness.

#include "units/ai/ai_behaviour.h"

namespace Trailblade {

class IdleAction;
class MoveAction;
class AttackAction;

class PetAiBehaviour : public AIBehaviour {
public:
    explicit PetAiBehaviour(Hero* aiController);

    void StartCalculating() override;  // and enters Idle
    void ChangeState(AiState newState) override;
    void Dispose() override;

    AiState CurrentState() const { return currentState; }  // the last state asked for

    Nimbra::Core::Runtime::FSM::FSMState* idleState = nullptr;
    Nimbra::Core::Runtime::FSM::FSMState* attackState = nullptr;
    Nimbra::Core::Runtime::FSM::FSMState* moveState = nullptr;
    AttackAction* attackAction = nullptr;
    IdleAction* idleAction = nullptr;
    MoveAction* moveAction = nullptr;

protected:
    void InitFSM() override;

private:
    AiState currentState = AiState::Idle;
};

}  // namespace Trailblade
