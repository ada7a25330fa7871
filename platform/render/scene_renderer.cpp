#include "platform/render/scene_renderer.h"

#include <epoxy/gl.h>

#include "platform/camera/camera.h"
#include "platform/render/debug_draw.h"
#include "platform/render/render_world.h"

namespace Platform {

SceneRenderer::SceneRenderer(Engine& owner, GlRenderer& backEnd) : engine(owner), gl(backEnd) {
    engine.AddSystem(FrameStage::Draw, this);
}

SceneRenderer::~SceneRenderer() {
    engine.RemoveSystem(this);
}

void SceneRenderer::SetDrawableSize(int widthPixels, int heightPixels) {
    width = widthPixels;
    height = heightPixels;
}

void SceneRenderer::Step(FrameStage stage) {
    if (stage != FrameStage::Draw) return;
    gl.BeginFrame(width, height);
    Camera* camera = Camera::Main();
    if (camera == nullptr) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    CameraView view = CameraView::From(*camera);
    lists.Build(engine.Service<RenderWorld>(), view);
    gl.DrawScene(lists);
    for (const Pass& pass : passes) pass(gl, lists, view);
    DebugDraw& debug = engine.Service<DebugDraw>();
    if (showDebugShapes) {
        debug.Collect();
        gl.DrawLines(debug.Lines(), lists.Constants().viewProjection);
    }
    debug.Clear();
}

}  // namespace Platform
