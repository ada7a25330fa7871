#pragma once
// The windowed runner: an SDL2 window (portrait 540 × 960 points by default, resizable, high-DPI aware, F11
// for fullscreen and back, Esc to quit), an OpenGL ES 3.0 context (desktop GL 3.3 core when ES is refused),
// the scene renderer and the debug overlay (F1), around the engine's frame loop.
//
// Fullscreen is SDL's desktop fullscreen, entered from a window that first covers its display by itself (no
// window manager, as under Xvfb, acts on the request otherwise) and left back to the window's size and place.
// The drawable size is read again on every size event and every frame, so the viewport follows.
//
// Each loop: SDL events (mouse as finger 0 and touches as fingers 1 and up go to the touch input service,
// in pixels from the bottom-left; focus loss or minimising → NotifyApplicationPause(true), their end →
// false; closing → NotifyApplicationQuit() then the loop ends), then engine.Frame(wall-clock delta, at most
// 0.25 s), the overlay, the swap. Frame rate: Engine::TargetFrameRate() > 0 caps the loop at that rate with
// vsync off; -1 (the default) syncs to the display, capped at 60 when vsync is unavailable. While minimised
// the engine is not stepped.
//
// Screenshots: with `screenshotPath`, `frames` frames run at a fixed 1/60 s step as fast as they can, then
// the last one is written to the PNG and the runner quits.

#include <functional>
#include <string>

#include "platform/app/application_focus.h"
#include "platform/app/debug_overlay.h"
#include "platform/app/scene_debug_shapes.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene/engine.h"

namespace Platform {

struct WindowOptions {
    int width = 540;   // window points
    int height = 960;  // window points
    std::string title = "Trailblade";
    bool fullscreen = false;
    bool desktopGl = false;    // skip the ES context (to exercise the fallback)
    bool showOverlay = false;  // start with the debug overlay shown
    std::string screenshotPath;
    int frames = 0;  // frames to run before quitting; 0: until the window closes
    bool fixedStep =
        false;  // 1/60 s per frame whatever the clock says, so a recorded replay plays back alike
    std::vector<DebugToggle> overlayToggles;  // the program's own check boxes in the debug overlay
};

class WindowRunner {
public:
    WindowRunner(Engine& engine, WindowOptions options);
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // True when a display is there to open a window on (DISPLAY or WAYLAND_DISPLAY set, SDL video starts).
    static bool DisplayAvailable();

    // 0 after a clean quit; 1 when the window, the context or the shaders cannot be made, or the screenshot
    // cannot be written.
    int Run();

    // Pointer positions to engine screen pixels (bottom-left origin, y up): SDL's mouse reports window points
    // from the top-left, touches report 0..1 of the window from the top-left.
    static Vector2 PointToPixel(const Vector2& point, const Vector2& windowPoints,
                                const Vector2& drawablePixels);
    static Vector2 TouchToPixel(const Vector2& normalised, const Vector2& drawablePixels);

    // Called once the renderer exists, before the first frame: add passes (particles, the canvas, ...).
    std::function<void(SceneRenderer& scene, GlRenderer& gl)> onRendererReady;
    // Called after the last frame of a screenshot run, before the file is written.
    std::function<void()> onScreenshot;

private:
    bool Open();
    void Close();
    void HandleEvent(const union SDL_Event& event);
    void UpdateDrawableSize();
    void SetFullscreen(bool on);
    void Report(std::optional<bool> pause);
    Vector2 MouseToPixel(int x, int y) const;
    void ApplySwapInterval();

    Engine& engine;
    WindowOptions options;
    struct SDL_Window* window = nullptr;
    void* context = nullptr;
    bool es = true;
    std::string contextText;  // the driver's version and renderer, for the log and the overlay
    std::unique_ptr<GlRenderer> gl;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<DebugOverlay> overlay;
    std::unique_ptr<SceneDebugShapes> shapes;

    int drawableWidth = 0, drawableHeight = 0;  // pixels; 0 until the window is open
    int windowWidth = 1, windowHeight = 1;      // points
    bool fullscreen = false;
    int windowedX = 0, windowedY = 0, windowedWidth = 1, windowedHeight = 1;  // to go back to on F11
    bool running = false;
    ApplicationFocus focus;
    bool mouseDown = false;
    int swapMode = -1;  // swap interval in force: -1 not set yet, 0 off, 1 vsync
    bool vsyncOn = false;
};

}  // namespace Platform
