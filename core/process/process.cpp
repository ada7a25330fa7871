#include "core/process/process.h"

#include "core/process/process_manager.h"
#include "platform/log/log.h"

namespace Nimbra::Core::Runtime::Process {

Process::Process() {
    attached.reserve(5);
}

Process::~Process() {
    if (manager != nullptr) manager->Forget(this);
}

void Process::Start() {
    state = ProcessState::STARTED;
    OnBegin();
}

void Process::Terminate() {
    state = ProcessState::TERMINATED;
}

void Process::Cancel() {
    Platform::Log::Info("count down Cancel");
    state = ProcessState::CANCELLED;
}

void Process::Attach(Process* process) {
    if (process == nullptr) {
        Platform::Log::Error("Process.Attach: the attached process is null");
        return;
    }
    attached.push_back(process);
}

}  // namespace Nimbra::Core::Runtime::Process
