#pragma once
// A game world for benchmarks whose frame times its game logic apart from the engine stages: every component
// registered, the project settings, the shipped game data published, the pools. `LogicStart` is the first
// behaviour to update, `LogicEnd` the first system of the animation stage (added before any animator exists),
// so end.at - start->at is the Update of every behaviour and the routines of a frame.

#include <chrono>

#include "core/pool/fast_pool_manager.h"
#include "game/components/game_components.h"
#include "game/data/game_data.h"
#include "game/data/game_data_file.h"
#include "platform/assets/project_settings.h"
#include "platform/log/log.h"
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

struct TimedGame {
    static constexpr float kStep = 1.0f / 60.0f;

    TimedGame() {
        Trailblade::RegisterGameComponents();
        Platform::ProjectSettings::Load();
        engine.AddSystem(Platform::FrameStage::Animation, &end);
        start = engine.CreateObject("LogicStart")->AddComponent<LogicStart>();
        dataLoaded = Trailblade::GameDataFile::Load(Trailblade::GameDataFile::DefaultAsset, data);
        Trailblade::GameData::SetCurrent(&data);
        engine.CreateObject("pools")->AddComponent<Nimbra::Core::Runtime::Pool::FastPoolManager>();
    }
    ~TimedGame() { Trailblade::GameData::SetCurrent(nullptr); }
    TimedGame(const TimedGame&) = delete;
    TimedGame& operator=(const TimedGame&) = delete;

    // One frame; its game logic and whole-frame seconds.
    void Frame(double* logic = nullptr, double* whole = nullptr) {
        const Clock::time_point before = Clock::now();
        engine.Frame(kStep);
        const Clock::time_point after = Clock::now();
        if (logic != nullptr) *logic = std::chrono::duration<double>(end.at - start->at).count();
        if (whole != nullptr) *whole = std::chrono::duration<double>(after - before).count();
    }

    Platform::LogCapture quiet;
    Platform::Engine engine;
    LogicEnd end;
    LogicStart* start = nullptr;
    Trailblade::GameData data;
    bool dataLoaded = false;
};

}  // namespace BenchLogic
