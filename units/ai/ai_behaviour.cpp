/*
 * Steps the state machine only between StartCalculating and Stop, which flip a flag and leave the
 * machine's state as it is; once Dispose has dropped the machine, the state reads Idle.
 */
#include "units/ai/ai_behaviour.h"

namespace Trailblade {

AIBehaviour::AIBehaviour(Hero* controller) : aiController(controller) {}

void AIBehaviour::Init() {
    InitFSM();
}

void AIBehaviour::Update(float dt) {
    if (isCalculating && fsm) fsm->Update(dt);
}

AiState AIBehaviour::GetCurrentState() const {
    return fsm ? static_cast<AiState>(fsm->GetCurrentState()) : AiState::Idle;
}

void AIBehaviour::StartCalculating() {
    isCalculating = true;
}

void AIBehaviour::Stop() {
    isCalculating = false;
}

void AIBehaviour::Dispose() {
    if (fsm) fsm->Destroy();
    fsm.reset();
}

}  // namespace Trailblade
