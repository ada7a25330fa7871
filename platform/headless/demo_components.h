#pragma once
// Small behaviours of the engine's demo scene: they exercise routines, templates, references and delayed
// destruction, and say what they do on the log so a headless run can be followed.

#include <vector>

#include "platform/scene/engine.h"

namespace Platform {

// Walks its object through `waypoints` at `speed`, forever, logging each arrival.
class DemoWalker : public Behaviour {
public:
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

    std::vector<Vector3> waypoints;
    float speed = 2.0f;  // world units per second
    int arrivals = 0;

private:
    std::size_t next = 0;
};

// Every `interval` seconds makes a copy of `prefab` at its position and destroys it `lifetime` seconds later.
class DemoSpawner : public Behaviour {
public:
    void Start() override;
    void VisitFields(FieldVisitor& v) override;

    Ref<SceneObject> prefab;
    float interval = 1.0f;  // seconds
    float lifetime = 2.5f;  // seconds
    int spawned = 0;

private:
    Routine IeSpawn();
    RoutineHandle crtSpawn;
};

void RegisterDemoComponents();

}  // namespace Platform
