#pragma once
// Base of a unit's AI: owns its state machine and advances it while calculating.

#include <memory>

#include "core/fsm/fsm.h"
#include "game/vocabulary/ai_state.h"

namespace Trailblade {

class Hero;

class AIBehaviour {
public:
    explicit AIBehaviour(Hero* aiController);
    virtual ~AIBehaviour() = default;
    AIBehaviour(const AIBehaviour&) = delete;
    AIBehaviour& operator=(const AIBehaviour&) = delete;

    void Init();                      // builds the machine
    void Update(float dt);            // advances the machine by dt seconds while calculating
    AiState GetCurrentState() const;  // Idle before the machine has started
    virtual void ChangeState(AiState newState) = 0;
    virtual void StartCalculating();
    virtual void Stop();     // no more updates; the machine keeps its state
    virtual void Dispose();  // destroy hooks of the current state, then drops the machine
    bool IsCalculating() const { return isCalculating; }

protected:
    virtual void InitFSM() = 0;

    Hero* aiController;
    std::unique_ptr<Nimbra::Core::Runtime::FSM::FSM> fsm;
    bool isCalculating = false;
};

}  // namespace Trailblade
