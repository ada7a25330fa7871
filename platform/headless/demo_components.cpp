/*
 * Two demo behaviours that report their progress on the log. DemoWalker advances a step per Update
 * and cycles through its waypoints; DemoSpawner runs a routine, begun in Start, that waits,
 * instantiates and schedules destruction.
 */
#include "platform/headless/demo_components.h"

#include <cstdio>
#include <string>

#include "platform/log/log.h"
#include "platform/scene/component_registry.h"
#include "platform/time/time.h"

namespace Platform {
namespace {

std::string Where(const Vector3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

// The number is padded to six characters, as in "[  1.50 s] ", so log lines stay aligned below
// 1000 s.
std::string At() {
    char text[32];
    std::snprintf(text, sizeof text, "[%6.2f s] ", Time::Now());
    return text;
}

}  // namespace

void DemoWalker::Update() {
    if (waypoints.empty()) return;
    Transform* t = GetTransform();
    const Vector3 target = waypoints[next];
    const Vector3 to = target - t->Position();
    const float step = speed * Time::DeltaTime();
    // Snapping to the target prevents overshoot and also covers a distance of zero, which could
    // not be normalized below. Whatever is left of the step is dropped; the next leg starts on the
    // following Update.
    if (glm::length(to) <= step) {
        t->SetPosition(target);
        ++arrivals;
        Log::Info(At() + GetSceneObject()->Name() + " reached waypoint " + std::to_string(next) + " at " +
                  Where(target));
        next = (next + 1) % waypoints.size();
        return;
    }
    t->SetPosition(t->Position() + glm::normalize(to) * step);
    t->SetRotation(Math::LookRotation(to));
}

void DemoWalker::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("waypoints", waypoints);
    v.Field("speed", speed);
}

void DemoSpawner::Start() {
    if (!crtSpawn) crtSpawn = StartRoutine(IeSpawn());
}

Routine DemoSpawner::IeSpawn() {
    // Built once, so changing `interval` later does not affect a running routine. The wait comes
    // first: the initial copy appears after one full interval.
    const WaitForSeconds wait{interval};
    while (true) {
        co_await wait;
        if (!prefab) {
            Log::Warning(At() + GetSceneObject()->Name() + " has no prefab to spawn");
            co_return;
        }
        Engine* engine = GetSceneObject()->GetEngine();
        SceneObject* copy =
            engine->Instantiate(prefab.Get(), GetTransform()->Position(), GetTransform()->Rotation());
        copy->SetName(prefab->Name() + " #" + std::to_string(++spawned));
        // Destruction is delayed, so copies overlap: with the defaults of 1 s and 2.5 s, about
        // three exist at a time.
        engine->Destroy(copy, lifetime);
        Log::Info(At() + GetSceneObject()->Name() + " spawned " + copy->Name() + " at " +
                  Where(copy->GetTransform()->Position()));
    }
}

void DemoSpawner::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("prefab", prefab);
    v.Field("interval", interval);
    v.Field("lifetime", lifetime);
}

void RegisterDemoComponents() {
    ComponentRegistry::Register<DemoWalker>("DemoWalker");
    ComponentRegistry::Register<DemoSpawner>("DemoSpawner");
}

}  // namespace Platform
