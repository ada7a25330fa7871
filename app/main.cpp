// trailblade: the game's program. A window when a display is there (SDL video starts and DISPLAY or
// WAYLAND_DISPLAY is set), the headless runner otherwise or with --headless. Both modes take the same options
// (app/command_line.h; `trailblade --help` lists them) and run the same scene: the game (the main scene and
// the level of the stored level number, or --level N), the demo diorama with --demo, or a scene file with
// --scene. The game refuses to start, with exit status 2, when its data file is broken.

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/demo_diorama.h"
#include "game/components/game_components.h"
#include "game/data/game_data_file.h"
#include "game/flow/game_manager.h"
#include "platform/app/window_runner.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/camera/camera.h"
#include "platform/device/screen.h"
#include "platform/headless/headless_runner.h"
#include "platform/input/input_script.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "ui/hand/hand_controller.h"

namespace {

using namespace Platform;
using Trailblade::CommandLine;

static_assert(CommandLine::MaxFrames == HeadlessRunner::MaxReplayFrames,
              "--frames and a replay's length share one limit");

constexpr const char* GameScene = "Main";

std::string SceneLabel(const CommandLine::Options& o) {
    if (o.demo) return "the demo diorama";
    if (!o.scene.empty()) return "the scene '" + o.scene + "'";
    return o.level ? "the game from level number " + std::to_string(*o.level) + " (this run only)"
                   : std::string("the game");
}

// Exit status when the scene cannot be built: 2 for broken game data, 1 for a broken scene; 0 when built.
int BuildScene(Engine& engine, const CommandLine::Options& o) {
    if (o.demo) {
        Trailblade::DemoDiorama::Build(engine);
        return 0;
    }
    if (!o.scene.empty()) return SceneManager::LoadScene(o.scene) ? 0 : 1;  // one error line
    // The game data is read (its templates into this engine) before the scene wakes; a broken file stops here
    // with its one line.
    Trailblade::GameData data;
    if (!Trailblade::GameDataFile::Load(Trailblade::GameDataFile::DefaultAsset, data)) return 2;
    Trailblade::GameManager::ProvideGameData(std::move(data));
    Trailblade::GameManager::SetLevelForThisRun(o.level);
    return SceneManager::LoadScene(GameScene) ? 0 : 1;
}

// SIGINT and SIGTERM in a headless run: the frame in progress finishes, then the run quits as at its end.
std::atomic<bool> quitSignal{false};
extern "C" void OnQuitSignal(int) {
    quitSignal.store(true);
}

int RunHeadless(const CommandLine::Options& o) {
    Engine engine;
    HeadlessRunner runner(engine, 1.0f / 60.0f, o.seed);
    int replayFrames = 0;
    if (!o.replayPath.empty() && !runner.PlayReplay(o.replayPath, replayFrames)) return 2;
    const int frames = o.frames > 0 ? o.frames : o.replayPath.empty() ? 600 : std::max(1, replayFrames);
    Log::Info("Trailblade headless: no window; this runs " + SceneLabel(o) + " for " +
              std::to_string(frames) + " frames at 60 steps per second, seed " + std::to_string(o.seed) +
              (o.replayPath.empty() ? std::string(".") : ", playing the input of " + o.replayPath + "."));
    if (const int failed = BuildScene(engine, o)) return failed;
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
    const int ran = runner.RunUntil([] { return quitSignal.load(); }, frames);
    if (quitSignal.load())
        Log::Info("Trailblade headless: quitting on a signal after " + std::to_string(ran) + " frames");
    engine.NotifyApplicationQuit();
    Log::Info("Trailblade headless: ran " + std::to_string(ran) + " frames; " +
              std::to_string(engine.ObjectCount()) + " objects alive at the end.");
    return 0;
}

int RunWindow(const CommandLine::Options& o) {
    WindowOptions options;
    options.screenshotPath = o.screenshotPath;
    options.frames = o.frames;
    options.fullscreen = o.fullscreen;
    options.desktopGl = o.desktopGl;
    options.showOverlay = o.overlay;
    options.overlayToggles = {
        {"hand cursor (--hand)", [] { return Trailblade::HandController::isShowHand; },
         [](bool on) { Trailblade::HandController::SetShowHand(on); }},
        {"9:16 frame guide", [] { return Trailblade::HandController::isFrame16x9; },
         [](bool on) { Trailblade::HandController::isFrame16x9 = on; }},
    };
    // Fixed steps, so a recording and its playback step alike.
    options.fixedStep = !o.recordPath.empty() || !o.replayPath.empty();

    Random::InitState(o.seed);
    Engine engine;
    std::optional<InputScript> replay;
    if (!o.replayPath.empty()) {
        replay = HeadlessRunner::LoadReplay(o.replayPath);
        if (!replay) return 2;
        // The window opens at the size the replay was recorded at, so its touches land where they did.
        if (replay->ScreenWidth() > 0 && replay->ScreenHeight() > 0) {
            options.width = replay->ScreenWidth();
            options.height = replay->ScreenHeight();
        }
        if (options.frames == 0)
            options.frames = static_cast<int>(std::max<std::int64_t>(1, replay->FrameCount()));
        Log::Info("trailblade: playing " + std::to_string(replay->FrameCount()) + " frames of input from " +
                  o.replayPath + "; live input is ignored meanwhile");
    }
    if (const int failed = BuildScene(engine, o)) return failed;
    WindowRunner runner(engine, options);
    if (!o.probesPath.empty()) {
        runner.onScreenshot = [&] {
            const int w = Screen::Width();
            const int h = Screen::Height();
            std::ofstream(o.probesPath)
                << Trailblade::DemoDiorama::ProbesJson(Trailblade::DemoDiorama::Probes(engine, w, h), w, h);
        };
    }
    TouchInput& input = engine.Service<TouchInput>();
    // Played from the first frame, once the window is open and the screen has the window's size.
    if (replay)
        runner.onRendererReady = [&](SceneRenderer&, GlRenderer&) {
            input.Play(std::move(*replay), &Camera::MainScreenPoint);
        };
    if (!o.recordPath.empty()) input.StartRecording();
    const int result = runner.Run();
    if (!o.replayPath.empty())
        Log::Info("trailblade: played " + std::to_string(input.PlayFrame()) + " frames of input from " +
                  o.replayPath + (input.IsPlaying() ? " (the run stopped before its end)" : ""));
    if (!o.recordPath.empty()) {
        const InputScript recorded = input.StopRecording();
        if (!recorded.Save(o.recordPath)) {
            // The folder was checked at start; should it have gone since, the play is kept elsewhere.
            const std::string rescue =
                (std::filesystem::temp_directory_path() / "trailblade-record.json").string();
            if (recorded.Save(rescue))
                Log::Error("trailblade: the recording is saved as " + rescue + " instead");
            return 1;
        }
        Log::Info("trailblade: recorded " + std::to_string(recorded.FrameCount()) + " frames of input to " +
                  o.recordPath + " (play it back with --replay FILE, in the window or --headless)");
    }
    return result;
}

// The first window-only option given, or null.
const char* WindowOnlyOption(const CommandLine::Options& o) {
    if (!o.screenshotPath.empty()) return "--screenshot";
    if (!o.recordPath.empty()) return "--record";
    if (o.fullscreen) return "--fullscreen";
    if (o.desktopGl) return "--desktop-gl";
    if (o.overlay) return "--overlay";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine::Result parsed = CommandLine::Parse(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.output.c_str(), stdout);
        if (!parsed.error.empty()) Log::Error("trailblade: " + parsed.error + "; see trailblade --help");
        return parsed.exitCode;
    }
    const CommandLine::Options& options = *parsed.options;
    const bool window = !options.headless && WindowRunner::DisplayAvailable();
    if (!window) {
        if (const char* option = WindowOnlyOption(options)) {
            Log::Error(
                std::string("trailblade: ") + option +
                " needs the window, and there is no display (DISPLAY or WAYLAND_DISPLAY; under xvfb-run "
                "there is one)");
            return 2;
        }
    }
    if (!ProjectSettings::Load()) return 1;
    Trailblade::RegisterGameComponents();
    if (options.hand) Trailblade::HandController::SetShowHand(true);
    return window ? RunWindow(options) : RunHeadless(options);
}
