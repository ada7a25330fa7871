/*
 * Builds the hero's three-state machine and supplies the hooks that run in its states. Idle holds
 * the agent and polls for a target, move drops the target and releases the agent, and attack runs
 * the hero's attack routine from entry to exit. The hooks act on the hero, and IdleAction asks for
 * the attack through ChangeState, which also records the last state requested.
 */
#include "units/ai/pet_ai_behaviour.h"

#include <string>

#include "core/fsm/fsm_state.h"
#include "game/vocabulary/fsm_transtion.h"
#include "platform/log/log.h"
#include "units/ai/attack_action.h"
#include "units/ai/idle_action.h"
#include "units/ai/move_action.h"
#include "units/hero/hero.h"

namespace Trailblade {
namespace {

using Nimbra::Core::Runtime::FSM::FSM;

constexpr std::int32_t Id(AiState s) {
    return static_cast<std::int32_t>(s);
}
constexpr std::int32_t Id(FSMTranstion t) {
    return static_cast<std::int32_t>(t);
}

std::string StateName(AiState state) {
    for (const Platform::EnumName& n : Platform::EnumNames<AiState>::Get())
        if (n.value == static_cast<std::int64_t>(state)) return n.name;
    return std::to_string(static_cast<std::int32_t>(state));
}

}  // namespace

PetAiBehaviour::PetAiBehaviour(Hero* hero) : AIBehaviour(hero) {
    // Called here and not in the base constructor, where a virtual call would not yet reach this
    // class's InitFSM.
    Init();
}

void PetAiBehaviour::InitFSM() {
    fsm = std::make_unique<FSM>("Pet FSM");
    idleState = fsm->AddState(Id(AiState::Idle));
    attackState = fsm->AddState(Id(AiState::Attack));
    moveState = fsm->AddState(Id(AiState::Move));
    attackAction = attackState->CreateAction<AttackAction>(aiController, this);
    idleAction = idleState->CreateAction<IdleAction>(aiController, this);
    moveAction = moveState->CreateAction<MoveAction>(aiController, this);
    idleState->AddTransition(Id(FSMTranstion::ToMove), moveState);
    idleState->AddTransition(Id(FSMTranstion::ToAttack), attackState);
    moveState->AddTransition(Id(FSMTranstion::ToAttack), attackState);
    moveState->AddTransition(Id(FSMTranstion::ToIdle), idleState);
    // Attack to move is the one pair without a table entry; ChangeState can still make that
    // change, as it names the target state directly.
    attackState->AddTransition(Id(FSMTranstion::ToIdle), idleState);
}

void PetAiBehaviour::StartCalculating() {
    AIBehaviour::StartCalculating();
    currentState = AiState::Idle;
    if (fsm) fsm->Start(Id(AiState::Idle));
}

void PetAiBehaviour::ChangeState(AiState newState) {
    // Asking for the state already running returns early, so a repeated Attack request does not
    // restart the attack routine.
    if (!fsm || Id(newState) == fsm->GetCurrentState()) return;
    currentState = newState;
    switch (newState) {
        case AiState::Attack:
            fsm->ChangeToState(attackState);
            return;
        case AiState::Move:
            fsm->ChangeToState(moveState);
            return;
        case AiState::Idle:
            fsm->ChangeToState(idleState);
            return;
    }
    Platform::Log::Error("FSM does not contain state " + StateName(newState));
}

void PetAiBehaviour::Dispose() {
    AIBehaviour::Dispose();
    // These point into the machine that the base call has just dropped, so they are cleared rather
    // than left dangling.
    idleState = attackState = moveState = nullptr;
    attackAction = nullptr;
    idleAction = nullptr;
    moveAction = nullptr;
}

void IdleAction::OnEnter() {
    aiController->SetIdleAnim();
    if (aiController->Hp >= 1) aiController->HoldAgent(true);
}

void IdleAction::OnUpdate(float dt) {
    timer += dt;
    if (timer <= 0.2f) return;
    // Starts again from zero and drops the excess: with steps of 0.06 s a check comes on every
    // fourth step, at 0.24 s.
    timer = 0.0f;
    if (aiController->IsRangeTarget() && aiController->Hp >= 1) aiBehaviour->ChangeState(AiState::Attack);
}

void MoveAction::OnEnter() {
    aiController->targetAtk = nullptr;
    if (aiController->Hp >= 1) aiController->HoldAgent(false);
}

void AttackAction::OnEnter() {
    aiController->SetAttackCoroutine();
}

void AttackAction::OnExit() {
    aiController->StopAttackCoroutine();
}

}  // namespace Trailblade
