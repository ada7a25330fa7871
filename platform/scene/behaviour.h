#pragma once
// A component with lifecycle hooks and routines.
//
// Order of hooks for one behaviour: Awake (once, when its object is first active) -> OnEnable -> Start (once,
// before its first Update) -> Update / LateUpdate every frame -> OnDisable (whenever it stops being active
// and enabled) -> OnDestroy (once, if it was awoken). Deactivation or destruction stops its routines.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"

namespace Platform {

class Collider;

class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    // Enabled flag: an enabled behaviour on an active object is "active and enabled" and gets its hooks.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return awoken; }
    bool HasStarted() const { return started; }

    void VisitFields(FieldVisitor& visitor) override;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

    // Routines. Starting on an inactive or disabled behaviour logs an error and returns a finished handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);  // also clears the handle
    void StopAllRoutines();

    // Messages by name: a behaviour registers handlers (usually in its constructor or Awake).
    void RegisterMessage(std::string name, std::function<void()> handler);
    bool ReceiveMessage(const std::string& name);  // true when a handler ran

private:
    friend class Engine;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledHooked = false;    // OnEnable ran without a matching OnDisable yet
    std::int32_t updateSlot = -1;  // index in the engine's update list
    std::vector<std::pair<std::string, std::function<void()>>> messages;
};

}  // namespace Platform
