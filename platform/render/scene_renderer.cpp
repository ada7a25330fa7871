/*
 * Registers itself for the Draw stage, where each step begins the GL frame, draws the world or
 * clears to black, and then adds the UI in either case. In the world path RenderLists is built
 * first, because the scene, the particles, the extra passes and the debug lines all take the
 * frame's view data from it. The engine and the GL back end are held by reference and must outlive
 * this object, whose destructor still calls the engine.
 */
#include "platform/render/scene_renderer.h"

#include <epoxy/gl.h>

#include "platform/camera/camera.h"
#include "platform/fx/fx_system.h"
#include "platform/render/debug_draw.h"
#include "platform/render/render_world.h"
#include "platform/ui/ui_system.h"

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
    if (camera != nullptr) {
        DrawWorld(*camera);
    } else {
        // Without a main camera the UI still gets a cleared frame to draw over.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (UiSystem* system = engine.FindService<UiSystem>()) {
        ui.Draw(gl, system->BuildDrawList());
        lists.AddExtra(ui.DrawCalls(), 0);
    }
}

void SceneRenderer::DrawWorld(Camera& camera) {
    CameraView view = CameraView::From(camera);
    lists.Build(engine.Service<RenderWorld>(), view);
    effects.Build(engine.FindService<FxSystem>(), view);
    lists.AddExtra(effects.DrawCalls(), effects.Triangles());
    gl.DrawScene(lists);

    // Effects after the opaque world, blended over it without writing depth.
    const Matrix4 eyeToWorld = glm::inverse(view.view);
    // The first two columns of the inverse view are the camera's right and up axes in world space;
    // normalizing drops any scale, so it can't alter particle sizes.
    const Vector3 right = glm::normalize(Vector3(eyeToWorld[0]));
    const Vector3 up = glm::normalize(Vector3(eyeToWorld[1]));
    const Matrix4& viewProjection = lists.Constants().viewProjection;
    for (const ParticleBatch& b : effects.Batches()) {
        // A batch with first 8 and count 4 draws quads 8 to 11. Horizontal batches lie flat in the
        // world XZ plane instead of facing the camera.
        gl.DrawParticles(effects.Quads().subspan(b.first, b.count), b.textureId, b.blend, viewProjection,
                         b.horizontal ? Vector3(1, 0, 0) : right, b.horizontal ? Vector3(0, 0, 1) : up);
    }
    gl.DrawWorldTriangles(effects.StripVertices(), effects.StripIndices(), 0, BlendMode::Additive,
                          viewProjection);
    for (const Pass& pass : passes) pass(gl, lists, view);
    if (showDebugShapes) {
        DebugDraw& debug = engine.Service<DebugDraw>();
        debug.Collect();
        gl.DrawLines(debug.Lines(), lists.Constants().viewProjection);
    }
}

}  // namespace Platform
