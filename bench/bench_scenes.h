#pragma once
// Scenes shared by several benchmarks, so the one-frame figures of single rooms and of their sum are measured
// on the same content.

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

}  // namespace Bench
