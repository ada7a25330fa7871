/*
 * Passes each frame's delta time to the process manager and exposes the time flag to field
 * visitors.
 */
#include "core/process/process_rythmer.h"

#include "platform/scene/component_registry.h"
#include "platform/time/time.h"

namespace Nimbra::Core::Runtime::Process {

void ProcessRythmer::Update() {
    // SetProcessManager accepts null, and the frame then advances nothing.
    if (useEngineTime && processManager) processManager->UpdateProcesses(Platform::Time::DeltaTime());
}

void ProcessRythmer::VisitFields(Platform::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("useEngineTime", useEngineTime);
}

void RegisterProcessComponents() {
    Platform::ComponentRegistry::Register<ProcessRythmer>("ProcessRythmer");
}

}  // namespace Nimbra::Core::Runtime::Process
