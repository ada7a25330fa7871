#pragma once
// The hero's attack state: runs the hero's attack routine while in it.

#include "core/fsm/fsm_action.h"

namespace Trailblade {

class AIBehaviour;
class Hero;

class AttackAction : public Nimbra::Core::Runtime::FSM::FSMAction {
public:
    AttackAction(Nimbra::Core::Runtime::FSM::FSMState* state, Hero* hero, AIBehaviour* behaviour)
        : FSMAction(state), aiController(hero), aiBehaviour(behaviour) {}
    void OnEnter() override;
    void OnExit() override;

    Hero* aiController;
    AIBehaviour* aiBehaviour;
};

}  // namespace Trailblade
