#include "platform/headless/headless_runner.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/device/screen.h"
#include "platform/headless/demo_components.h"
#include "platform/input/input_script.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

namespace Platform {

HeadlessRunner::HeadlessRunner(Engine& e, float fixedStep, std::uint32_t seed)
    : engine(e), step(fixedStep > 0.0f ? fixedStep : 1.0f / 60.0f) {
    Random::InitState(seed);
}

bool HeadlessRunner::LoadScene(const std::string& name) {
    return SceneManager::LoadScene(name);
}

bool HeadlessRunner::PlayReplay(const std::string& path, int& frames) {
    std::optional<InputScript> script = InputScript::Load(path);
    if (!script) return false;  // Load logged the reason
    if (script->ScreenWidth() > 0 && script->ScreenHeight() > 0)
        Screen::SetSize(script->ScreenWidth(), script->ScreenHeight());
    frames = static_cast<int>(script->FrameCount());
    engine.Service<TouchInput>().Play(std::move(*script));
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
        if (done()) break;
    }
    return frames;
}

namespace {

bool ParseInt(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

int RunHeadlessDemo(int argc, char** argv) {
    long frames = -1;  // not given
    long seed = 0;
    std::string scene = "Demo";
    std::string replay;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--frames") == 0 && hasValue && ParseInt(argv[i + 1], frames) &&
            frames >= 0) {
            ++i;
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue && ParseInt(argv[i + 1], seed)) {
            ++i;
        } else if (std::strcmp(argv[i], "--scene") == 0 && hasValue) {
            scene = argv[++i];
        } else if (std::strcmp(argv[i], "--replay") == 0 && hasValue) {
            replay = argv[++i];
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            continue;
        } else {
            Log::Error(std::string("headless: unknown or incomplete option '") + argv[i] +
                       "' (expected --frames N, --seed S, --scene NAME, --replay FILE)");
            return 2;
        }
    }
    if (!ProjectSettings::Load()) return 1;
    RegisterDemoComponents();
    Engine engine;
    HeadlessRunner runner(engine, 1.0f / 60.0f, static_cast<std::uint32_t>(seed));
    int replayFrames = 0;
    if (!replay.empty() && !runner.PlayReplay(replay, replayFrames)) return 1;
    if (frames < 0) frames = replay.empty() ? 600 : replayFrames;
    Log::Info(
        "Trailblade headless: no window; the game is not built yet, so this runs the engine demo scene '" +
        scene + "' for " + std::to_string(frames) + " frames at 60 steps per second" +
        (replay.empty() ? std::string(".") : ", playing the input of " + replay + "."));
    if (!runner.LoadScene(scene)) return 1;
    runner.RunFrames(static_cast<int>(frames));
    engine.NotifyApplicationQuit();
    Log::Info("Trailblade headless: ran " + std::to_string(frames) + " frames; " +
              std::to_string(engine.ObjectCount()) + " objects alive at the end.");
    return 0;
}

}  // namespace Platform
