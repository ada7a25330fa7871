#pragma once
// The ready-made driver of a process manager: advances it by the engine's scaled frame time in every Update
// while `useEngineTime` is set. With it clear the component does nothing and other code drives the manager.

#include <memory>

#include "core/process/process_manager.h"
#include "platform/scene/behaviour.h"

namespace Nimbra::Core::Runtime::Process {

class ProcessRythmer : public Platform::Behaviour {
public:
    ProcessRythmer() : processManager(std::make_shared<ProcessManager>()) {}

    // The manager it drives; shared, so it can drive one that other code also holds.
    const std::shared_ptr<ProcessManager>& GetProcessManager() const { return processManager; }
    void SetProcessManager(std::shared_ptr<ProcessManager> manager) { processManager = std::move(manager); }

    void Update() override;
    void VisitFields(Platform::FieldVisitor& v) override;

    bool useEngineTime = true;

private:
    std::shared_ptr<ProcessManager> processManager;
};

// Registers ProcessRythmer for templates ("ProcessRythmer").
void RegisterProcessComponents();

}  // namespace Nimbra::Core::Runtime::Process
