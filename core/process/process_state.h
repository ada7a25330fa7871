#pragma once
// Where a process is in its life: made, running, ended (its end step runs next), or dropped silently.

#include <cstdint>

namespace Nimbra::Core::Runtime::Process {

enum class ProcessState : std::int32_t { CREATED = 0, STARTED = 1, TERMINATED = 2, CANCELLED = 3 };

}  // namespace Nimbra::Core::Runtime::Process
