#pragma once
// Which hook a pass over a state's actions runs.

#include <cstdint>

namespace Nimbra::Core::Runtime::FSM {

enum class StateActionType : std::uint8_t { OnEnter = 1, OnExit = 2, OnUpdate = 3, OnDestroy = 4 };

}  // namespace Nimbra::Core::Runtime::FSM
