// Physics and sensors: a sensor query among 200 bodies, and a level-sized scene (static ground and 40 walls,
// 35 kinematic units with two range sensors each, 10 flying projectiles, an 11-limb ragdoll, 30 triggers) at
// 1x and 10x the units. Reported: time of the physics step (triggers included), of the sensor queries of a
// frame, and heap allocations in steady state (Bullet's allocator goes through operator new, so it counts).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/engine.h"
#include "platform/sensors/range_sensor.h"
#include "platform/time/time.h"

namespace {

using namespace Platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHeroLayer = 8;
constexpr int kEnemyLayer = 9;

class BenchUnit : public Component {};

// Deterministic scatter.
struct Scatter {
    std::uint32_t state = 12345u;
    float Next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

SceneObject* StaticBox(Engine& engine, const char* name, const Vector3& at, const Vector3& size,
                       bool trigger) {
    SceneObject* o = engine.CreateObject(name);
    o->GetTransform()->SetPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return o;
}

struct Walker {
    Transform* transform;
    Vector3 home;
    float angle;
    float speed;  // radians per second
    RangeSensor* attack;
    RangeSensor* detect;
};

struct Projectile {
    Rigidbody* body;
    Vector3 start;
};

// The level scene; `scale` multiplies the units (area, walls, triggers, projectiles and ragdoll stay).
struct Level {
    Engine engine;
    PhysicsWorld* world = nullptr;
    std::vector<Walker> walkers;
    std::vector<Projectile> projectiles;

    explicit Level(int scale) {
        Time::SetFixedDeltaTime(kFrame);
        Scatter rng;
        StaticBox(engine, "Plane", {0, -0.5f, 0}, {30, 1, 40}, false);
        for (int i = 0; i < 40; ++i)
            StaticBox(engine, "wall", {rng.Next(-14, 14), 1, rng.Next(-19, 19)}, {rng.Next(0.5f, 3), 2, 0.5f},
                      false);
        for (int i = 0; i < 30; ++i)
            StaticBox(engine, "trigger", {rng.Next(-13, 13), 0.25f, rng.Next(-18, 18)}, {1.5f, 0.5f, 1.5f},
                      true);
        for (int i = 0; i < 35 * scale; ++i) {
            // Two teams on two layers; each unit's sensors look for the other team, as heroes' and enemies'
            // do.
            const int team = i % 2 == 0 ? kHeroLayer : kEnemyLayer;
            const std::uint32_t foes = 1u << (team == kHeroLayer ? kEnemyLayer : kHeroLayer);
            SceneObject* unit = engine.CreateObject("unit");
            unit->SetLayer(team);
            const Vector3 home(rng.Next(-12, 12), 0.9f, rng.Next(-17, 17));
            unit->GetTransform()->SetPosition(home);
            unit->AddComponent<Rigidbody>()->SetKinematic(true);
            auto* capsule = unit->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.6f);
            unit->AddComponent<BenchUnit>();
            auto* attack = unit->AddComponent<RangeSensor>();
            attack->SetRange(1.5f);
            attack->RequireComponent<BenchUnit>();
            attack->SetLayerMask(foes);
            auto* detect = unit->AddComponent<RangeSensor>();
            detect->SetRange(5.0f);
            detect->RequireComponent<BenchUnit>();
            detect->SetLayerMask(foes);
            walkers.push_back(
                {unit->GetTransform(), home, rng.Next(0, 6.28f), rng.Next(0.5f, 1.5f), attack, detect});
        }
        for (int i = 0; i < 10; ++i) {
            SceneObject* arrow = engine.CreateObject("arrow");
            const Vector3 start(rng.Next(-12, 12), 1.0f, -19.0f);
            arrow->GetTransform()->SetPosition(start);
            auto* body = arrow->AddComponent<Rigidbody>();
            body->SetUseGravity(false);
            auto* sphere = arrow->AddComponent<SphereCollider>();
            sphere->SetRadius(0.1f);
            sphere->SetTrigger(true);
            body->SetVelocity({0, 0, 8});
            projectiles.push_back({body, start});
        }
        BuildRagdoll();
        world = &engine.Service<PhysicsWorld>();
        for (int i = 0; i < 240; ++i) Frame();  // warm up: the ragdoll settles, arrays reach their sizes
    }

    void BuildRagdoll() {
        Rigidbody* parent = nullptr;
        Transform* parentTransform = nullptr;
        for (int limb = 0; limb < 11; ++limb) {
            SceneObject* o = engine.CreateObject("limb", parentTransform);
            o->GetTransform()->SetPosition({5.0f + 0.45f * static_cast<float>(limb), 0.3f, 0.0f});
            auto* body = o->AddComponent<Rigidbody>();
            auto* capsule = o->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.12f);
            capsule->SetHeight(0.4f);
            capsule->SetDirection(0);
            if (parent != nullptr) {
                auto* joint = o->AddComponent<ConeTwistJoint>();
                joint->SetConnectedBody(parent);
                joint->SetAnchor({-0.225f, 0, 0});
            }
            parent = body;
            parentTransform = o->GetTransform();
        }
    }

    void MoveUnits() {
        for (Walker& w : walkers) {
            w.angle += w.speed * kFrame;
            w.transform->SetPosition(w.home + Vector3(2.0f * std::cos(w.angle), 0, 2.0f * std::sin(w.angle)));
        }
        for (Projectile& p : projectiles)
            if (p.body->GetTransform()->Position().z > 19.0f) p.body->GetTransform()->SetPosition(p.start);
    }

    void PhysicsStep() {
        Time::BeginFrame(kFrame);
        world->Step(FrameStage::Physics);
    }

    std::size_t QuerySensors() {
        std::size_t found = 0;
        for (Walker& w : walkers) found += w.attack->Detected().size() + w.detect->Detected().size();
        return found;
    }

    void Frame() {
        MoveUnits();
        engine.Frame(kFrame);
        benchmark::DoNotOptimize(QuerySensors());
    }
};

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// 200 kinematic bodies on a grid, half of them units. Arg 0: all on one layer, the required component
// decides; arg 1: the units on their own layer and the sensor masked to it, as game sensors are set up.
void BM_RangeSensorQuery200(benchmark::State& state) {
    const bool masked = state.range(0) != 0;
    Engine engine;
    Time::SetFixedDeltaTime(kFrame);
    for (int i = 0; i < 200; ++i) {
        SceneObject* o = engine.CreateObject("body");
        o->GetTransform()->SetPosition(
            {1.5f * static_cast<float>(i % 20), 0, 1.5f * static_cast<float>(i / 20)});
        if (masked) o->SetLayer(i % 2 == 0 ? kEnemyLayer : kHeroLayer);
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        o->AddComponent<SphereCollider>()->SetRadius(0.3f);
        if (i % 2 == 0) o->AddComponent<BenchUnit>();
    }
    SceneObject* eye = engine.CreateObject("eye");
    auto* sensor = eye->AddComponent<RangeSensor>();
    sensor->SetRange(4.0f);
    sensor->RequireComponent<BenchUnit>();
    if (masked) sensor->SetLayerMask(1u << kEnemyLayer);
    for (int i = 0; i < 4; ++i) engine.Frame(kFrame);
    benchmark::DoNotOptimize(sensor->Detected().size());  // the first query sizes the shared scratch lists
    std::uint64_t allocations = 0;
    std::int64_t queries = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        // The sensor moves every query, so each one is a real broadphase query (no cached list).
        eye->GetTransform()->SetPosition({14.0f + 0.01f * static_cast<float>(queries % 50), 0, 7.0f});
        Bench::AllocationScope scope;
        found = sensor->Detected().size();
        allocations += scope.Count();
        ++queries;
    }
    state.counters["allocs_per_query"] = static_cast<double>(allocations) / static_cast<double>(queries);
    state.counters["detected"] = static_cast<double>(found);
}
BENCHMARK(BM_RangeSensorQuery200)->Arg(0)->Arg(1);

void BM_LevelPhysicsStep(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    std::uint64_t allocations = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        level.MoveUnits();
        Bench::AllocationScope scope;
        const auto start = std::chrono::steady_clock::now();
        level.PhysicsStep();
        state.SetIterationTime(Seconds(start));
        allocations += scope.Count();
        ++steps;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["bodies"] = level.world->BodyCount();
    state.counters["trigger_overlaps"] = level.world->TriggerOverlapCount();
}
BENCHMARK(BM_LevelPhysicsStep)->Arg(1)->Arg(10)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LevelSensorQueries(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        level.MoveUnits();
        level.PhysicsStep();
        Bench::AllocationScope scope;
        const auto start = std::chrono::steady_clock::now();
        found = level.QuerySensors();
        state.SetIterationTime(Seconds(start));
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["detected_per_frame"] = static_cast<double>(found);
}
BENCHMARK(BM_LevelSensorQueries)
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The whole engine frame of the 1x level (moving, stepping, sensing): the steady-state allocation figure.
void BM_LevelFrame(benchmark::State& state) {
    Level level(1);
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Bench::AllocationScope scope;
        level.Frame();
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_LevelFrame);

}  // namespace
