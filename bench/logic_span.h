#pragma once
// Times a frame's game logic apart from the engine stages: `LogicStart` is the first behaviour to update (add
// it before any other), `LogicEnd` the first system of the animation stage (add it before any animator
// exists); end.at - start->at is the Update of every behaviour and the routines of the frame.

#include <chrono>

#include "platform/scene/behaviour.h"
#include "platform/scene/engine.h"

namespace BenchLogic {

using Clock = std::chrono::steady_clock;

class LogicStart : public Platform::Behaviour {
public:
    void Update() override { at = Clock::now(); }
    Clock::time_point at;
};

class LogicEnd : public Platform::FrameSystem {
public:
    void Step(Platform::FrameStage) override { at = Clock::now(); }
    Clock::time_point at;
};

}  // namespace BenchLogic
