#pragma once
// The hero's idle state: stands still and looks for an enemy in attack range every 0.2 seconds.

#include "core/fsm/fsm_action.h"

namespace Trailblade {

class AIBehaviour;
class Hero;

class IdleAction : public Nimbra::Core::Runtime::FSM::FSMAction {
public:
    IdleAction(Nimbra::Core::Runtime::FSM::FSMState* state, Hero* hero, AIBehaviour* behaviour)
        : FSMAction(state), aiController(hero), aiBehaviour(behaviour) {}
    void OnEnter() override;
    void OnUpdate(float dt) override;

    Hero* aiController;
    AIBehaviour* aiBehaviour;
    float timer = 0.0f;  // seconds since the last check; carries over between idle periods
};

}  // namespace Trailblade
