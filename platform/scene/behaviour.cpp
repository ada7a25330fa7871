/*
 * Lets a component be switched on and off, own routines and answer messages by name. Setting the
 * enabled flag runs no hooks here; the engine is told of the change and decides which hooks are
 * due. Routines are filed in the scheduler under this object's address, which is how they are
 * found again when they have to stop.
 */
#include "platform/scene/behaviour.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace Platform {

Behaviour::~Behaviour() {
    // The scheduler knows an owner only by address, so a routine left behind could be taken for
    // one of a later behaviour at the same address.
    if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->StopAll(this);
}

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    SceneObject* object = GetSceneObject();
    if (object != nullptr && object->GetEngine() != nullptr && !IsDestroyed())
        object->GetEngine()->OnBehaviourEnabledChanged(this);
}

bool Behaviour::IsActiveAndEnabled() const {
    const SceneObject* object = GetSceneObject();
    return enabled && !IsDestroyed() && object != nullptr && object->ActiveInHierarchy();
}

void Behaviour::VisitFields(FieldVisitor& visitor) {
    visitor.Field("enabled", enabled);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    SceneObject* object = GetSceneObject();
    // The first test also rules out a null object, so it has to come before the engine lookup.
    if (!IsActiveAndEnabled() || object->GetEngine() == nullptr) {
        Log::Error("Routine couldn't be started because the object '" +
                   (object ? object->Name() : std::string()) + "' is inactive or its behaviour is disabled");
        return {};
    }
    return object->GetEngine()->Routines().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineHandle& handle) {
    if (RoutineScheduler* scheduler = RoutineScheduler::Current()) {
        // A handle to another behaviour's routine is cleared below, but that routine keeps
        // running.
        if (scheduler->OwnerOf(handle) == this) scheduler->Stop(handle);
    }
    handle = {};
}

void Behaviour::StopAllRoutines() {
    if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->StopAll(this);
}

void Behaviour::RegisterMessage(std::string name, std::function<void()> handler) {
    // Replacing the handler keeps names unique, so ReceiveMessage can stop at the first match.
    for (auto& entry : messages)
        if (entry.first == name) {
            entry.second = std::move(handler);
            return;
        }
    messages.emplace_back(std::move(name), std::move(handler));
}

bool Behaviour::ReceiveMessage(const std::string& name) {
    for (auto& entry : messages)
        if (entry.first == name) {
            entry.second();
            return true;
        }
    return false;
}

}  // namespace Platform
