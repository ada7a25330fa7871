/*
 * Steps an engine by a fixed time per frame, with optional recorded touch input. Construction
 * seeds the random stream, PlayReplay hands over a script and its length, and the run methods then
 * advance frames until a limit or a quit request.
 */
#include "platform/headless/headless_runner.h"

#include <string>

#include "platform/assets/scene_manager.h"
#include "platform/camera/camera.h"
#include "platform/device/screen.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

namespace Platform {

// A zero, negative or NaN step fails the comparison and becomes 1/60 s.
HeadlessRunner::HeadlessRunner(Engine& e, float fixedStep, std::uint32_t seed)
    : engine(e), step(fixedStep > 0.0f ? fixedStep : 1.0f / 60.0f) {
    Random::InitState(seed);
}

bool HeadlessRunner::LoadScene(const std::string& name) {
    return SceneManager::LoadScene(name);
}

std::optional<InputScript> HeadlessRunner::LoadReplay(const std::string& path) {
    std::optional<InputScript> script = InputScript::Load(path);
    if (!script) return std::nullopt;  // Load logged the reason
    if (script->FrameCount() > MaxReplayFrames) {
        Log::Error("Input script " + path + ": /frames: expected at most " + std::to_string(MaxReplayFrames) +
                   ", found " + std::to_string(script->FrameCount()));
        return std::nullopt;
    }
    return script;
}

bool HeadlessRunner::PlayReplay(const std::string& path, int& frames) {
    std::optional<InputScript> script = LoadReplay(path);
    if (!script) return false;
    if (script->ScreenWidth() > 0 && script->ScreenHeight() > 0)
        Screen::SetSize(script->ScreenWidth(), script->ScreenHeight());
    // Read before the script is moved away below. The cast fits because LoadReplay has capped the
    // count at 10,000,000. On failure `frames` keeps its old value.
    frames = static_cast<int>(script->FrameCount());
    engine.Service<TouchInput>().Play(std::move(*script), &Camera::MainScreenPoint);
    return true;
}

void HeadlessRunner::RunFrames(int frames) {
    for (int i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Frame(step);
}

int HeadlessRunner::RunUntil(const std::function<bool()>& done, int maxFrames) {
    int frames = 0;
    while (frames < maxFrames && !engine.QuitRequested()) {
        engine.Frame(step);
        ++frames;
        // Tested after the frame, so one frame runs even if `done` already holds. If it first
        // holds after the third frame, the result is 3.
        if (done()) break;
    }
    return frames;
}

}  // namespace Platform
