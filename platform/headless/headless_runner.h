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

    void RunFrames(int frames);
    // Runs until `done` holds after a frame, or `maxFrames` frames; returns the frames run.
    int RunUntil(const std::function<bool()>& done, int maxFrames);

    float FixedStep() const { return step; }

private:
    Engine& engine;
    float step;
};

// The program's headless mode: `--frames N`, `--seed S`, `--scene NAME`. Returns the process exit code.
int RunHeadlessDemo(int argc, char** argv);

}  // namespace Platform
