#pragma once
// Advances processes once per pass, ends those that terminated (end step, callbacks, attached processes
// launched at the end of the pass) and drops those that were cancelled. Lists are made once with room for
// 100 running, 20 to remove and 20 to start, and reused: a pass allocates nothing while they hold.
//
// Chain timing: in the pass where A terminates, A's end step and callbacks run, A leaves the list and its
// attached B begins (OnBegin) at the end of that pass; B's first Update comes in the next pass.

#include <vector>

#include "core/process/process.h"

namespace Nimbra::Core::Runtime::Process {

class ProcessManager {
public:
    ProcessManager();
    ProcessManager(const ProcessManager&) = delete;
    ProcessManager& operator=(const ProcessManager&) = delete;

    // Appends the process, sets it STARTED and runs its OnBegin, at once (also in the middle of a pass, which
    // then updates it too). No check for a process already running.
    void LaunchProcess(Process* process);
    // One pass: every process's Update, each followed by the check of its state; then UpdateProcessList().
    void UpdateProcesses(float dt);  // dt: seconds
    // The end of a terminated process: OnTerminate, callbacks, removal (if still TERMINATED), attached
    // queued.
    void TerminateProcess(Process* process);
    // Queued for removal: no end step, no callbacks, attached processes are never started.
    void CancelProcess(Process* process);
    // Applies the queues: removals first, then launches.
    void UpdateProcessList();
    // Pause(isPause) on every listed process not TERMINATED or CANCELLED; paused processes are still updated.
    void PauseProcesses(bool isPause);

    const std::vector<Process*>& Processes() const { return processes; }

private:
    std::vector<Process*> processes;
    std::vector<Process*> toRemove;
    std::vector<Process*> toStart;
};

}  // namespace Nimbra::Core::Runtime::Process
