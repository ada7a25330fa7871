// trailblade: the game's program. A window when a display is there (SDL video starts and DISPLAY or
// WAYLAND_DISPLAY is set), the headless runner otherwise or with --headless.
//
// Window options: --screenshot FILE --frames N (render N frames, write the last to a PNG and quit),
// --probes FILE (with a screenshot: where the test should look, as JSON), --frames N alone (quit after N
// frames), --fullscreen, --desktop-gl (skip the ES context), --overlay (start with the debug overlay, F1),
// --demo (the demo diorama, whatever the window shows by default; the screenshot test asks for it),
// --record FILE (fixed 1/60 s steps; the touch input of the run is saved as a replay on quit).
// Headless options: --frames N, --seed S, --scene NAME, --replay FILE (see platform/headless).
// Until the game runs in the window, the window shows the demo diorama.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/demo_diorama.h"
#include "platform/app/window_runner.h"
#include "platform/camera/camera_components.h"
#include "platform/device/screen.h"
#include "platform/fx/fx_components.h"
#include "platform/input/input_script.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/sensors/sensor_components.h"
#include "platform/ui/ui_components.h"
#if TB_HAVE_HEADLESS
#include "platform/headless/headless_runner.h"
#endif

namespace {

using namespace Platform;

bool ParseCount(const char* text, int& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 1000000) return false;
    out = static_cast<int>(value);
    return true;
}

int RunHeadless(int argc, char** argv) {
#if TB_HAVE_HEADLESS
    return RunHeadlessDemo(argc, argv);
#else
    (void)argc;
    (void)argv;
    Log::Info("headless: no display; the headless runner is not built yet");
    return 0;
#endif
}

int RunWindow(int argc, char** argv) {
    WindowOptions options;
    std::string probesPath;
    std::string recordPath;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--screenshot") == 0 && hasValue) {
            options.screenshotPath = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && hasValue &&
                   ParseCount(argv[i + 1], options.frames)) {
            ++i;
        } else if (std::strcmp(argv[i], "--record") == 0 && hasValue) {
            recordPath = argv[++i];
            options.fixedStep = true;
        } else if (std::strcmp(argv[i], "--probes") == 0 && hasValue) {
            probesPath = argv[++i];
        } else if (std::strcmp(argv[i], "--fullscreen") == 0) {
            options.fullscreen = true;
        } else if (std::strcmp(argv[i], "--desktop-gl") == 0) {
            options.desktopGl = true;
        } else if (std::strcmp(argv[i], "--overlay") == 0) {
            options.showOverlay = true;
        } else if (std::strcmp(argv[i], "--demo") == 0) {
            continue;  // the demo diorama: the only windowed scene until the game runs in the window
        } else {
            Log::Error(
                std::string("trailblade: unknown or incomplete option '") + argv[i] +
                "' (expected --screenshot FILE, --frames N, --probes FILE, --record FILE, --fullscreen, "
                "--desktop-gl, --headless)");
            return 2;
        }
    }
    if (!options.screenshotPath.empty() && options.frames == 0) options.frames = 1;

    RegisterCameraComponents();
    RegisterRenderComponents();
    RegisterFxComponents();
    RegisterUiComponents();
    RegisterPhysicsComponents();
    RegisterSensorComponents();
    Engine engine;
    Trailblade::DemoDiorama::Build(engine);
    WindowRunner runner(engine, options);
    if (!probesPath.empty()) {
        runner.onScreenshot = [&] {
            const int w = Screen::Width();
            const int h = Screen::Height();
            std::ofstream(probesPath)
                << Trailblade::DemoDiorama::ProbesJson(Trailblade::DemoDiorama::Probes(engine, w, h), w, h);
        };
    }
    if (!recordPath.empty()) engine.Service<TouchInput>().StartRecording();
    const int result = runner.Run();
    if (!recordPath.empty()) {
        const InputScript replay = engine.Service<TouchInput>().StopRecording();
        if (!replay.Save(recordPath)) return 1;
        Log::Info("trailblade: recorded " + std::to_string(replay.FrameCount()) + " frames of input to " +
                  recordPath + " (play it back with --headless --replay FILE)");
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) headless = headless || std::strcmp(argv[i], "--headless") == 0;
    if (!headless && WindowRunner::DisplayAvailable()) return RunWindow(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            Log::Error("trailblade: --screenshot needs a display (run it under xvfb-run)");
            return 1;
        }
    }
    return RunHeadless(argc, argv);
}
