/*
 * Drives the engine from an SDL window. Run opens the window and its GL objects, then repeats a
 * cycle: HandleEvent offers each event to the overlay and otherwise turns it into pointer input, a
 * pause report or a window change; then the engine steps, the overlay is drawn and the buffers are
 * swapped. The sizes kept by UpdateDrawableSize feed the renderer, the pointer conversions and the
 * screenshot, so they are refreshed ahead of every step. Close takes down what Open built, in
 * reverse.
 */
#include "platform/app/window_runner.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/app/screenshot.h"
#include "platform/device/display_metrics.h"
#include "platform/device/screen.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

WindowRunner::WindowRunner(Engine& owner, WindowOptions opts) : engine(owner), options(std::move(opts)) {}

WindowRunner::~WindowRunner() {
    Close();
}

// The environment is tested first, so SDL is not started at all without a display variable. SDL
// counts its subsystem starts, so the trial start is paired with a quit and does not disturb a
// window that is already open.
bool WindowRunner::DisplayAvailable() {
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// Builds in order of dependence: window, context, GL renderer, then the scene renderer and overlay
// that use it. On failure it returns with the members as far as they got, and Run calls Close to
// release them.
bool WindowRunner::Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: SDL video does not start: ") + SDL_GetError());
        return false;
    }
    // Opened windowed even for --fullscreen, so F11 has a windowed size to go back to.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // ES 3.0 first (the phones' dialect), desktop 3.3 core when the driver refuses it.
    for (int attempt = options.desktopGl ? 1 : 0; attempt < 2 && context == nullptr; ++attempt) {
        // Attempt 0 asks for ES and attempt 1 for desktop core; with desktopGl the loop starts at
        // 1, so ES is not tried.
        es = attempt == 0;
        // GL attributes take effect when the window is created, so they are set before it, and the
        // reset clears those left by the previous attempt.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
        if (window == nullptr) continue;
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            Log::Warning(std::string("Window: no ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                         " context: " + SDL_GetError());
            // The window goes as well, because the next attempt needs one created with its own
            // attributes.
            SDL_DestroyWindow(window);
            window = nullptr;
        }
    }
    if (context == nullptr) {
        Log::Error(std::string("Window: cannot open a window with a GL context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    // What the driver gave, which may be newer than asked for (ES 3.2 for an ES 3.0 request).
    const auto text = [](GLenum name) {
        // glGetString can return null, from which a std::string must not be built.
        const GLubyte* s = glGetString(name);
        return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    const std::string version = text(GL_VERSION);
    // ES version strings begin with "OpenGL ES" while desktop ones begin with the number, so only
    // the latter get the prefix: "3.3.0" becomes "OpenGL 3.3.0".
    contextText = (version.rfind("OpenGL", 0) == 0 ? "" : "OpenGL ") + version + " on " + text(GL_RENDERER) +
                  (es ? " (asked for ES 3.0)" : " (asked for 3.3 core)");
    Log::Info("Window: " + contextText);

    gl = std::make_unique<GlRenderer>(es);
    if (!gl->Ok()) return false;
    scene = std::make_unique<SceneRenderer>(engine, *gl);
    overlay = std::make_unique<DebugOverlay>(window, context, *gl);
    overlay->toggles = options.overlayToggles;
    if (options.showOverlay) overlay->Toggle();
    shapes = std::make_unique<SceneDebugShapes>(engine);
    DisplayMetrics metrics = DisplayMetrics::Query(SDL_GetWindowDisplayIndex(window));
    Screen::SetDpi(metrics.diagonalDpi);
    // This has to follow the creation of the scene renderer, since SetFullscreen ends in
    // UpdateDrawableSize, which passes the size on to it.
    if (options.fullscreen) SetFullscreen(true);
    UpdateDrawableSize();
    // Called last, so the callback finds the drawable size already set.
    if (onRendererReady) onRendererReady(*scene, *gl);
    return true;
}

// Returns at once when there is neither window nor context, so the destructor can call it again
// after Run has done so.
void WindowRunner::Close() {
    if (window == nullptr && context == nullptr) return;
    // The context is made current so that GL calls made by the destructors below reach it.
    if (context != nullptr) SDL_GL_MakeCurrent(window, context);
    // The overlay and the scene renderer hold on to the GL renderer, so they are released before
    // it, and all of them before the context.
    shapes.reset();
    overlay.reset();
    scene.reset();
    gl.reset();
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowRunner::UpdateDrawableSize() {
    int w = 1, h = 1;
    SDL_GL_GetDrawableSize(window, &w, &h);
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // Sizes are kept at 1 or more, so a window that reports zero does not pass an empty viewport
    // on.
    w = std::max(1, w);
    h = std::max(1, h);
    // The window's size in points was already stored above, so the pointer scale stays right even
    // when the pixel size is unchanged.
    if (w == drawableWidth && h == drawableHeight) return;
    drawableWidth = w;
    drawableHeight = h;
    Screen::SetSize(drawableWidth, drawableHeight);
    scene->SetDrawableSize(drawableWidth, drawableHeight);
}

void WindowRunner::SetFullscreen(bool on) {
    if (on == fullscreen) return;
    if (on) {
        // Place and size are saved before the window is moved over the display; read any later,
        // they would be the fullscreen ones.
        SDL_GetWindowPosition(window, &windowedX, &windowedY);
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
        // A window manager acts on the fullscreen request; without one (a bare X server, Xvfb) nothing does,
        // so the window first covers its display by itself.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0) {
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::Warning(std::string("Window: no fullscreen: ") + SDL_GetError());
    } else {
        // Fullscreen ends first, so that the saved size and place apply to the ordinary window.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, windowedX, windowedY);
    }
    fullscreen = on;
    UpdateDrawableSize();
}

// Scales each axis and flips y. For a 540 × 960 window on a 1080 × 1920 drawable the scale is 2,
// so (100, 200) becomes (200, 1920 - 400) = (200, 1520). The window size is raised to at least 1
// to avoid dividing by zero.
Vector2 WindowRunner::PointToPixel(const Vector2& point, const Vector2& windowPoints,
                                   const Vector2& drawablePixels) {
    const Vector2 scale = drawablePixels / glm::max(windowPoints, Vector2(1.0f));
    return {point.x * scale.x, drawablePixels.y - point.y * scale.y};
}

// The fractions need no window size: (0.25, 0.25) on 1080 × 1920 gives (270, 0.75 × 1920) = (270,
// 1440).
Vector2 WindowRunner::TouchToPixel(const Vector2& normalised, const Vector2& drawablePixels) {
    return {normalised.x * drawablePixels.x, (1.0f - normalised.y) * drawablePixels.y};
}

Vector2 WindowRunner::MouseToPixel(int x, int y) const {
    return PointToPixel({static_cast<float>(x), static_cast<float>(y)},
                        {static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                        {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
}

// The focus tracker returns a value only when the paused state changes, so losing focus and then
// being minimised notifies the engine once.
void WindowRunner::Report(std::optional<bool> pause) {
    if (pause) engine.NotifyApplicationPause(*pause);
}

void WindowRunner::HandleEvent(const SDL_Event& event) {
    // An event for which the overlay answers true stops here and reaches neither the input service
    // nor the keys below.
    if (overlay->ProcessEvent(event)) return;
    TouchInput& input = engine.Service<TouchInput>();
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            running = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Report(focus.SetMinimized(true));
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Report(focus.SetMinimized(false));
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Report(focus.SetFocused(false));
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Report(focus.SetFocused(true));
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    Report(focus.SetMinimized(true));
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    Report(focus.SetMinimized(false));
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateDrawableSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // Repeats are dropped, or holding F1 or F11 would keep switching back and forth.
            if (event.key.repeat != 0) break;
            if (event.key.keysym.sym == SDLK_F1) overlay->Toggle();
            if (event.key.keysym.sym == SDLK_ESCAPE) running = false;  // the desktop's quit, like closing
            if (event.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen);
            break;
        // Touches arrive as fingers, and SDL also mirrors them as mouse events: those are skipped.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown = true;
            input.Press(Finger::MouseId, MouseToPixel(event.button.x, event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press seen here; if the overlay took the press, the
            // input service gets no stray release.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown)
                break;
            mouseDown = false;
            input.Release(Finger::MouseId, MouseToPixel(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (mouseDown)
                input.Move(Finger::MouseId, MouseToPixel(event.motion.x, event.motion.y));
            else
                input.Hover(MouseToPixel(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch ids from 1 so they never meet the mouse's 0.
            Vector2 p = TouchToPixel({event.tfinger.x, event.tfinger.y},
                                     {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
            std::int64_t id = static_cast<std::int64_t>(event.tfinger.fingerId) + 1;
            if (event.type == SDL_FINGERDOWN)
                input.Press(id, p);
            else if (event.type == SDL_FINGERMOTION)
                input.Move(id, p);
            else
                input.Release(id, p);
            break;
        }
        default:
            break;
    }
}

// Runs every frame but calls SDL only when the wanted mode changes; swapMode starts at -1, so the
// first call always acts. A refused vsync leaves vsyncOn false, which hands the pacing to the
// limiter in Run.
void WindowRunner::ApplySwapInterval() {
    int desired = options.screenshotPath.empty() && engine.TargetFrameRate() < 0 ? 1 : 0;
    if (desired == swapMode) return;
    swapMode = desired;
    vsyncOn = desired == 1 && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsyncOn) SDL_GL_SetSwapInterval(0);
}

int WindowRunner::Run() {
    if (!Open()) {
        Close();
        return 1;
    }
    // The input service exists before the first frame so the first events are not lost.
    engine.Service<TouchInput>();
    running = true;
    int frame = 0;
    int result = 0;
    const bool screenshot = !options.screenshotPath.empty();
    Clock::time_point last = Clock::now();
    std::vector<std::uint8_t> pixels;
    while (running) {
        Clock::time_point start = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleEvent(event);
        if (!running) break;
        UpdateDrawableSize();  // also when a size change came without its event
        // The wait ends after 100 ms or at an event, which stays queued for the next poll because
        // no event is passed in. Resetting last keeps the minimised time out of the next delta.
        if (focus.Minimized() && !screenshot) {
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            continue;
        }
        ApplySwapInterval();

        float dt = screenshot || options.fixedStep ? 1.0f / 60.0f
                                                   : std::chrono::duration<float>(start - last).count();
        // A stall of 2 s becomes one step of 0.25 s, and the remainder is dropped because last
        // moves on to start.
        dt = std::min(dt, 0.25f);
        last = start;
        scene->showDebugShapes = overlay->Visible() && overlay->showShapes;
        engine.Frame(dt);
        ++frame;

        FrameReport report;
        report.frameSeconds = dt;
        report.drawCalls = gl->Stats().drawCalls;
        report.triangles = gl->Stats().triangles;
        report.renderers = scene->Lists().Stats().renderers;
        report.renderersVisible = scene->Lists().Stats().visible;
        // The report borrows this pointer from contextText, which is not changed after Open.
        report.context = contextText.c_str();
        overlay->Draw(engine, report, drawableWidth, drawableHeight);

        // The counter has already been raised, so with frames at 60 the sixtieth pass is the last;
        // with 0 no pass is.
        bool lastFrame = options.frames > 0 && frame >= options.frames;
        if (screenshot && lastFrame) {
            if (onScreenshot) onScreenshot();
            // Reading comes before the swap, after which the back buffer's contents are undefined.
            if (!gl->ReadPixels(drawableWidth, drawableHeight, pixels) ||
                !WritePng(options.screenshotPath, drawableWidth, drawableHeight, pixels))
                result = 1;
        }
        SDL_GL_SwapWindow(window);
        if (lastFrame || engine.QuitRequested()) running = false;

        // Limiter: the target rate, or 60 when the display's sync is not there to pace us.
        int target = engine.TargetFrameRate();
        // The deadline counts from the start of the pass, so work is part of the period: at a
        // target of 30 it is 33.3 ms, and 10 ms of work leaves 23.3 ms of sleep. A deadline
        // already past does not wait.
        if (!screenshot && (target > 0 || !vsyncOn)) {
            auto period = std::chrono::duration<double>(1.0 / (target > 0 ? target : 60));
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period));
        }
    }
    // Sent before Close, so quit handlers run while the window and renderers still exist.
    engine.NotifyApplicationQuit();
    Close();
    return result;
}

}  // namespace Platform
