#pragma once
// Draws an engine's scene at FrameStage::Draw through the main camera: builds the frame's RenderLists and
// EffectLists, runs them on the GL back end (meshes, then particles and lightning strips), then the extra
// passes, the debug lines when they are shown, and last the UI canvas. Made by the windowed runner only (with
// its GL context current); it removes itself from the engine's frame when destroyed.

#include <functional>

#include "platform/render/effect_lists.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_lists.h"
#include "platform/render/ui_pass.h"
#include "platform/scene/engine.h"

namespace Platform {

class SceneRenderer final : public FrameSystem {
public:
    SceneRenderer(Engine& engine, GlRenderer& gl);
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void Step(FrameStage stage) override;

    // Set by the runner before each frame.
    void SetDrawableSize(int widthPixels, int heightPixels);
    bool showDebugShapes = false;

    // Extra passes after the scene (particles, strips, the canvas), drawn in order with the frame's view.
    using Pass = std::function<void(GlRenderer& gl, const RenderLists& lists, const CameraView& view)>;
    void AddPass(Pass pass) { passes.push_back(std::move(pass)); }

    const RenderLists& Lists() const { return lists; }
    const EffectLists& Effects() const { return effects; }

private:
    void DrawWorld(class Camera& camera);

    Engine& engine;
    GlRenderer& gl;
    RenderLists lists;
    EffectLists effects;
    UiPass ui;
    std::vector<Pass> passes;
    int width = 1, height = 1;
};

}  // namespace Platform
