#pragma once
// Runs the engine without a window: fixed step, one seeded random generator, so the same scene and input give
// the same outcome frame for frame.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/scene/engine.h"

namespace Platform {

class HeadlessRunner {
public:
    explicit HeadlessRunner(Engine& engine, float fixedStep = 1.0f / 60.0f, std::uint32_t seed = 0);

    // Loads `assets/scenes/<name>.json` as the running scene; false (with the loader's error logged)
    // otherwise.
    bool LoadScene(const std::string& name);

    // Feeds the recorded input of `path` (a replay written by `trailblade --record`) to the touch input
    // service from the next frame on, at the replay's screen size; false, with one error line, for a missing
    // or malformed file. Returns the replay's length in frames through `frames`.
    bool PlayReplay(const std::string& path, int& frames);

    void RunFrames(int frames);
    // Runs until `done` holds after a frame, or `maxFrames` frames; returns the frames run.
    int RunUntil(const std::function<bool()>& done, int maxFrames);

    float FixedStep() const { return step; }

private:
    Engine& engine;
    float step;
};

// The program's headless mode: `--frames N`, `--seed S`, `--scene NAME`, `--replay FILE` (plays a recorded
// input; runs the replay's length unless --frames says otherwise). Returns the process exit code.
int RunHeadlessDemo(int argc, char** argv);

}  // namespace Platform
