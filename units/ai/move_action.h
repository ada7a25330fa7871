#pragma once
// The hero's move state: forgets its target and lets the agent walk to the destination of the last stroke.

#include "core/fsm/fsm_action.h"

namespace Trailblade {

class AIBehaviour;
class Hero;

class MoveAction : public Nimbra::Core::Runtime::FSM::FSMAction {
public:
    MoveAction(Nimbra::Core::Runtime::FSM::FSMState* state, Hero* hero, AIBehaviour* behaviour)
        : FSMAction(state), aiController(hero), aiBehaviour(behaviour) {}
    void OnEnter() override;

    Hero* aiController;
    AIBehaviour* aiBehaviour;
};

}  // namespace Trailblade
