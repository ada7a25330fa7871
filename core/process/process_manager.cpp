#include "core/process/process_manager.h"

#include <algorithm>

#include "platform/log/log.h"

namespace Nimbra::Core::Runtime::Process {

ProcessManager::ProcessManager() {
    processes.reserve(100);
    toRemove.reserve(20);
    toStart.reserve(20);
}

void ProcessManager::LaunchProcess(Process* process) {
    if (process == nullptr) {
        Platform::Log::Error("ProcessManager.LaunchProcess: the process is null");
        return;
    }
    processes.push_back(process);
    process->SetState(ProcessState::STARTED);
    process->OnBegin();
}

void ProcessManager::UpdateProcesses(float dt) {
    // By index, re-reading the length: processes launched during the pass are updated in it too.
    for (std::size_t i = 0; i < processes.size(); ++i) {
        Process* process = processes[i];
        process->Update(dt);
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
    UpdateProcessList();
}

void ProcessManager::TerminateProcess(Process* process) {
    if (process == nullptr) {
        Platform::Log::Error("ProcessManager.TerminateProcess: the process is null");
        return;
    }
    process->OnTerminate();
    process->InvokeTerminateCallback();
    if (process->State() == ProcessState::TERMINATED) toRemove.push_back(process);
    for (Process* attached : process->Attached()) toStart.push_back(attached);
}

void ProcessManager::CancelProcess(Process* process) {
    toRemove.push_back(process);
}

void ProcessManager::UpdateProcessList() {
    for (Process* process : toRemove)
        if (const auto it = std::find(processes.begin(), processes.end(), process); it != processes.end())
            processes.erase(it);
    toRemove.clear();
    for (std::size_t i = 0; i < toStart.size(); ++i) LaunchProcess(toStart[i]);
    toStart.clear();
}

void ProcessManager::PauseProcesses(bool isPause) {
    for (std::size_t i = 0; i < processes.size(); ++i) {
        Process* process = processes[i];
        const ProcessState s = process->State();
        if (s != ProcessState::TERMINATED && s != ProcessState::CANCELLED) process->Pause(isPause);
    }
}

}  // namespace Nimbra::Core::Runtime::Process
