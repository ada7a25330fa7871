#pragma once
// Draws the UI canvas (the UI system's draw list: canvases, then the immediate pass) over the frame: the
// glyph atlas as an alpha texture re-uploaded whenever it changes, sprite textures by their image names, one
// draw per batch of the list.

#include <cstdint>
#include <vector>

#include "platform/render/gl_renderer.h"

namespace Platform {

class UiDrawList;

class UiPass {
public:
    void Draw(GlRenderer& gl, const UiDrawList& list);
    void Release(GlRenderer& gl);  // before the GL context goes
    std::uint32_t DrawCalls() const { return drawCalls; }

private:
    std::uint32_t atlasTexture = 0;
    std::uint64_t atlasVersion = 0;
    std::vector<ScreenBatch> batches;
    std::uint32_t drawCalls = 0;
};

}  // namespace Platform
