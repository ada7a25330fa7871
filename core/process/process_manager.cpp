/*
 * Walks a list of raw process pointers whose hooks may launch, end or destroy processes during the
 * walk. Ended processes go to a removal queue and their attached ones to a start queue; both are
 * applied after the walk, so entries do not shift under its index. Watch records on the stack tell
 * a caller whether its process survived a hook, and a depth counter holds back the erasing of null
 * entries. The back pointer in each process is set on launch or queueing and cleared on removal.
 */
#include "core/process/process_manager.h"

#include <algorithm>

#include "platform/log/assert.h"
#include "platform/log/log.h"

namespace Nimbra::Core::Runtime::Process {

// Becomes the new head of the chain; the destructor restores the previous head, so watches must
// end in reverse order of creation, as locals do.
ProcessManager::Watch::Watch(ProcessManager& manager, Process* process)
    : owner(manager), watched(process), outer(manager.watches) {
    owner.watches = this;
}

ProcessManager::Watch::~Watch() {
    owner.watches = outer;
}

ProcessManager::Pass::Pass(ProcessManager& manager) : owner(manager) {
    ++owner.passDepth;
}

ProcessManager::Pass::~Pass() {
    // A nested pass must not compact, or entries would move under the outer loop's index.
    if (--owner.passDepth == 0) owner.DropHoles();
}

ProcessManager::ProcessManager() {
    processes.reserve(100);
    toRemove.reserve(20);
    toStart.reserve(20);
}

ProcessManager::~ProcessManager() {
    // Processes waiting in toStart are already tracked, so both lists must drop their pointers to
    // this manager.
    for (std::vector<Process*>* list : {&processes, &toStart})
        for (Process* process : *list)
            if (process != nullptr && process->manager == this) process->manager = nullptr;
}

bool ProcessManager::Track(Process* process) {
    TB_ASSERT_MSG(process->manager == nullptr || process->manager == this,
                  "a process runs in one manager at a time");
    if (process->manager != nullptr && process->manager != this) return false;
    process->manager = this;
    return true;
}

bool ProcessManager::Lists(const Process* process) const {
    return std::find(processes.begin(), processes.end(), process) != processes.end() ||
           std::find(toStart.begin(), toStart.end(), process) != toStart.end();
}

void ProcessManager::Forget(Process* process) {
    // Marks every match: during an end step, UpdateProcesses and TerminateProcess both watch the
    // same process.
    for (Watch* w = watches; w != nullptr; w = w->outer)
        if (w->watched == process) w->gone = true;
    // Nulling keeps indexes steady, since an OnBegin run by UpdateProcessList may destroy a
    // process later in toStart.
    std::replace(toRemove.begin(), toRemove.end(), process, static_cast<Process*>(nullptr));
    std::replace(toStart.begin(), toStart.end(), process, static_cast<Process*>(nullptr));
    // No early exit, because a process launched twice has two entries.
    for (Process*& entry : processes) {
        if (entry != process) continue;
        entry = nullptr;
        holes = true;
    }
    if (passDepth == 0) DropHoles();
}

void ProcessManager::DropHoles() {
    if (!holes) return;
    processes.erase(std::remove(processes.begin(), processes.end(), nullptr), processes.end());
    holes = false;
}

void ProcessManager::LaunchProcess(Process* process) {
    if (process == nullptr) {
        Platform::Log::Error("ProcessManager.LaunchProcess: the process is null");
        return;
    }
    if (!Track(process)) {
        Platform::Log::Error("ProcessManager.LaunchProcess: the process runs in another manager");
        return;
    }
    processes.push_back(process);
    process->SetState(ProcessState::STARTED);
    // Runs last: the hook may destroy the process, and nothing here reads it afterwards.
    process->OnBegin();
}

void ProcessManager::UpdateProcesses(float dt) {
    {
        const Pass pass(*this);
        // By index, re-reading the length: processes launched during the pass are updated in it too.
        for (std::size_t i = 0; i < processes.size(); ++i) {
            Process* process = processes[i];
            if (process == nullptr) continue;  // destroyed earlier in this pass
            const Watch watch(*this, process);
            process->Update(dt);
            // The flag lives in this stack frame, so it can be read even when Update destroyed the
            // process.
            if (watch.gone) continue;
            switch (process->State()) {
                case ProcessState::CANCELLED:
                    CancelProcess(process);
                    break;
                case ProcessState::TERMINATED:
                    TerminateProcess(process);
                    break;
                default:
                    break;
            }
        }
    }
    UpdateProcessList();
}

void ProcessManager::TerminateProcess(Process* process) {
    if (process == nullptr) {
        Platform::Log::Error("ProcessManager.TerminateProcess: the process is null");
        return;
    }
    const Watch watch(*this, process);
    process->OnTerminate();
    if (watch.gone) return;
    process->InvokeTerminateCallback();
    if (watch.gone) return;
    // A hook may have set another state, such as STARTED; the process then stays listed, yet its
    // attached ones are still queued.
    if (process->State() == ProcessState::TERMINATED) toRemove.push_back(process);
    for (Process* attached : process->Attached())
        if (Track(attached)) toStart.push_back(attached);
}

void ProcessManager::CancelProcess(Process* process) {
    toRemove.push_back(process);
}

void ProcessManager::UpdateProcessList() {
    for (Process* process : toRemove) {
        if (process == nullptr) continue;
        const auto it = std::find(processes.begin(), processes.end(), process);
        if (it == processes.end()) continue;
        processes.erase(it);
        // A process that is listed twice or also waits in toStart keeps its manager.
        if (process->manager == this && !Lists(process)) process->manager = nullptr;
    }
    toRemove.clear();
    // By index, because an OnBegin that terminates another process can append to toStart and
    // reallocate it.
    for (std::size_t i = 0; i < toStart.size(); ++i)
        if (Process* process = toStart[i]) LaunchProcess(process);
    toStart.clear();
}

void ProcessManager::PauseProcesses(bool isPause) {
    const Pass pass(*this);
    for (std::size_t i = 0; i < processes.size(); ++i) {
        Process* process = processes[i];
        if (process == nullptr) continue;
        const ProcessState s = process->State();
        if (s != ProcessState::TERMINATED && s != ProcessState::CANCELLED) process->Pause(isPause);
    }
}

}  // namespace Nimbra::Core::Runtime::Process
