#pragma once
// Advances processes once per pass, ends those that terminated (end step, callbacks, attached processes
// launched at the end of the pass) and drops those that were cancelled. Lists are made once with room for
// 100 running, 20 to remove and 20 to start, and reused: a pass allocates nothing while they hold.
//
// Chain timing: in the pass where A terminates, A's end step and callbacks run, A leaves the list and its
// attached B begins (OnBegin) at the end of that pass; B's first Update comes in the next pass.
//
// Lifetimes: a process destroyed while listed or queued here leaves at once (during a pass its entry reads
// null until the pass ends), and nothing of it runs again; one destroyed in its own end step or callbacks
// launches none of its attached processes. A manager destroyed first is forgotten by its processes.

#include <vector>

#include "core/process/process.h"

namespace Nimbra::Core::Runtime::Process {

class ProcessManager {
public:
    ProcessManager();
    ~ProcessManager();
    ProcessManager(const ProcessManager&) = delete;
    ProcessManager& operator=(const ProcessManager&) = delete;

    // Appends the process, sets it STARTED and runs its OnBegin, at once (also in the middle of a pass, which
    // then updates it too). No check for a process already running here; one running in another manager is
    // a programmer error (refused with one error line where asserts are off).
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
    friend class Process;

    // A process whose hook is running: set aside when the hook destroys it, so nothing reads it afterwards.
    // Watches nest (a hook may end other processes), linked through the stack.
    struct Watch {
        Watch(ProcessManager& manager, Process* process);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        ProcessManager& owner;
        Process* watched;
        Watch* outer;
        bool gone = false;
    };
    // Hooks run over the running list: entries of processes destroyed meanwhile are nulled, not erased, and
    // dropped when the outermost pass ends.
    struct Pass {
        explicit Pass(ProcessManager& manager);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ProcessManager& owner;
    };

    void Forget(Process* process);  // from ~Process
    bool Track(Process* process);   // false: it runs in another manager
    bool Lists(const Process* process) const;
    void DropHoles();

    std::vector<Process*> processes;
    std::vector<Process*> toRemove;  // null: destroyed since it was queued
    std::vector<Process*> toStart;   // null: destroyed since it was queued
    Watch* watches = nullptr;
    int passDepth = 0;
    bool holes = false;  // `processes` has null entries
};

}  // namespace Nimbra::Core::Runtime::Process
