#pragma once
// Scenes shared by several benchmarks, so the one-frame figures of single rooms and of their sum are measured
// on the same content.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/engine.h"

namespace Platform {
class ParticleSystem;
class TouchInput;
class UiPanel;
}  // namespace Platform

namespace Bench {

// `count` humanoid rigs on the shipped hero controllers, attacking back to back (clip events, exit
// transitions and crossfades every few frames). Returns the number of attack events received so far through
// `hits`.
void BuildAnimatedSquad(Platform::Engine& engine, int count, int** hits);

// `count` particle systems of at most 200 particles with bursts, rate, gravity, colour and size keys.
std::vector<Platform::ParticleSystem*> BuildParticleField(Platform::Engine& engine, int count);

// A full portrait canvas: 60 graphics (sliced frames, icons, flat bars), 5 buttons with labels, 5 counters, a
// panel fading for the whole run and a finger held on the game area. `Step` moves the finger, runs a frame
// and builds the draw list as a drawn frame does.
struct FullCanvas {
    explicit FullCanvas(Platform::Engine& engine);
    ~FullCanvas();
    FullCanvas(const FullCanvas&) = delete;
    FullCanvas& operator=(const FullCanvas&) = delete;
    void Step(int frame);

    Platform::Engine& engine;
    Platform::UiPanel* fading = nullptr;
    int clicks = 0;
};

// A level-sized combat scene on a 30 x 40 floor: the static ground "Plane", 4 outer and 36 inner walls (box
// colliders; the navmesh is built from them), 30 box triggers on the floor, 35 x `scale` units (a PathAgent
// walking between destinations, half of them through triggers, driving a kinematic capsule with a kinematic
// Rigidbody; two range sensors each, attack 1.5 and detection 5, masked to the other team's layer: Hero 8,
// Enemy 9), 10 projectiles (dynamic sphere triggers thrown in arcs, thrown again when they meet "Plane") and
// an 11-limb ragdoll on cone-twist joints, dropped again every 5 s so that it falls and settles. The
// constructor warms the scene up to steady play.
//
// Frame() runs the engine's frame, in which each unit's Update reads both its sensors as game code does.
// The parts below run the same frame stage by stage, for benchmarks that time one part at a time.
class CombatLevel {
public:
    CombatLevel(Platform::Engine& engine, int scale);
    ~CombatLevel();
    CombatLevel(const CombatLevel&) = delete;
    CombatLevel& operator=(const CombatLevel&) = delete;

    void Frame();
    // The stages of one frame, in the engine's order (sensors read where the next frame's Update would).
    void BeginFrame();
    void StepCrowd();
    void StepPhysics();
    std::size_t ReadSensors();  // every unit's two sensors once; returns the objects they list

    // Statistics.
    int Units() const;
    int Bodies() const;
    std::int64_t TriggerEntries() const;  // entries the floor triggers were told of
    std::int64_t Landings() const;        // projectiles that met the ground
    std::int64_t Arrivals() const;        // destinations the units reached
    bool RagdollAwake() const;            // a limb of the ragdoll is moving

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace Bench
