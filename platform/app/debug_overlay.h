#pragma once
// The debug overlay (F1), drawn with Dear ImGui over the frame: frame time, draw calls, triangles, live
// objects, a scene-tree inspector printing each component's declared fields (FieldDump), and a switch for the
// debug shapes (physics, sensors, navmesh: whatever feeds DebugDraw). Its ImGui draw data goes through the GL
// back end's screen pass, so it needs no GL loader of its own and runs on ES and desktop contexts alike.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/gl_renderer.h"
#include "platform/scene/engine.h"

struct SDL_Window;
typedef union SDL_Event SDL_Event;

namespace Platform {

struct FrameReport {
    float frameSeconds = 0.0f;    // wall time of the last frame
    std::uint32_t drawCalls = 0;  // of the last frame's scene and passes
    std::uint64_t triangles = 0;
    std::uint32_t renderersVisible = 0;
    std::uint32_t renderers = 0;
    const char* context = "";  // the GL context as the driver names it ("OpenGL ES 3.2 Mesa ...")
};

// A check box the program adds to the overlay (the engine layer names nothing of the game): its label, and
// how to read and write what it switches.
struct DebugToggle {
    std::string label;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

class DebugOverlay {
public:
    DebugOverlay(SDL_Window* window, void* glContext, GlRenderer& gl);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool Visible() const { return visible; }
    void Toggle() { visible = !visible; }
    bool showShapes = true;            // the debug shapes, while the overlay is visible
    std::vector<DebugToggle> toggles;  // shown under the frame figures, in order

    // True when the overlay takes this event (the pointer is over one of its windows).
    bool ProcessEvent(const SDL_Event& event);
    void Draw(Engine& engine, const FrameReport& report, int drawableWidth, int drawableHeight);

private:
    void Inspector(Engine& engine);
    void RenderDrawData(int drawableWidth, int drawableHeight);

    GlRenderer& gl;
    bool visible = false;
    std::uint32_t fontTexture = 0;
    std::vector<ScreenVertex> scratch;
    float frameAverage = 0.0f;  // seconds, smoothed
};

}  // namespace Platform
