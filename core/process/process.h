#pragma once
// A cooperative process: advanced once per pass by a ProcessManager until it ends itself. Terminate() ends it
// with its end step, its terminate callbacks and the launch of the processes attached to it (a chain);
// Cancel() drops it silently. Both take effect at the manager's next check, right after the process's next
// Update.
//
// The manager does not own its processes: whoever launches one keeps it alive (a member, a unique_ptr, a
// MemoryPool). A process destroyed while a manager lists or queues it leaves that manager (its owner died in
// the middle of a fade); one attached to another process must live until it is launched.

#include <functional>
#include <vector>

#include "core/process/callback_list.h"
#include "core/process/process_state.h"

namespace Nimbra::Core::Runtime::Process {

class ProcessManager;

class Process {
public:
    using OnTerminateCallback = std::function<void()>;

    Process();
    virtual ~Process();  // leaves the manager that lists it
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Called after the end step, in the order of subscription.
    CallbackList<> TerminateCallback;

    ProcessState State() const { return state; }
    void SetState(ProcessState value) { state = value; }
    // Launched, in order, when this process terminates (room for 5 from the start). Not owned.
    std::vector<Process*>& Attached() { return attached; }
    const std::vector<Process*>& Attached() const { return attached; }
    void SetAttached(std::vector<Process*> value) { attached = std::move(value); }

    // Advance by `dt` seconds; a process ends itself here with Terminate().
    virtual void Update(float dt) = 0;
    virtual void Pause(bool isPause) = 0;
    virtual void OnBegin() = 0;
    virtual void OnTerminate() = 0;

    void Start();      // STARTED, then OnBegin() (the manager's LaunchProcess does the same)
    void Terminate();  // TERMINATED; nothing else until the manager's next check
    void Cancel();     // "count down Cancel" on the log, then CANCELLED
    void InvokeTerminateCallback() { TerminateCallback.Invoke(); }
    void Attach(Process* process);

private:
    friend class ProcessManager;
    ProcessState state = ProcessState::CREATED;
    std::vector<Process*> attached;
    ProcessManager* manager = nullptr;  // the one listing or queueing it; a process runs in one at a time
};

}  // namespace Nimbra::Core::Runtime::Process
