#pragma once
// Runs the engine without a window: fixed step, one seeded random generator, so the same scene and input give
// the same outcome frame for frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/input/input_script.h"
#include "platform/scene/engine.h"

namespace Platform {

class HeadlessRunner {
public:
    // The longest replay a run takes: 10,000,000 frames, about 46 hours at 60 steps per second.
    static constexpr std::int64_t MaxReplayFrames = 10'000'000;

    explicit HeadlessRunner(Engine& engine, float fixedStep = 1.0f / 60.0f, std::uint32_t seed = 0);

    // Loads `assets/scenes/<name>.json` as the running scene; false (with the loader's error logged)
    // otherwise.
    bool LoadScene(const std::string& name);

    // Reads a replay (written by `trailblade --record`) for playing: null, with one error line, for a missing
    // or malformed file or one longer than MaxReplayFrames.
    static std::optional<InputScript> LoadReplay(const std::string& path);
    // Feeds the recorded input of `path` to the touch input service from the next frame on, at the replay's
    // screen size; false, with one error line, when LoadReplay refuses it. Returns the replay's length in
    // frames through `frames`.
    bool PlayReplay(const std::string& path, int& frames);

    void RunFrames(int frames);
    // Runs until `done` holds after a frame, or `maxFrames` frames; returns the frames run.
    int RunUntil(const std::function<bool()>& done, int maxFrames);

    float FixedStep() const { return step; }

private:
    Engine& engine;
    float step;
};

}  // namespace Platform
