#pragma once
// The GL back end: runs a frame's RenderLists on an OpenGL ES 3.0 context (or desktop GL 3.3 core; one shader
// source serves both) and draws the other streams — debug lines, world-space strips, camera-facing particle
// quads, screen-space triangles for the canvas and the debug overlay. Only the windowed runner makes one,
// after its context is current; headless runs never do, so they make no GL call at all.
//
// Passes of a scene frame: shadow map (depth only, from the sun), then the main pass — opaque instanced
// batches, transparent batches far to near — with what the caller adds after (particles, strips, lines,
// the canvas, the overlay), all counted in Stats().

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/debug_draw.h"
#include "platform/render/gl_program.h"
#include "platform/render/render_lists.h"
#include "platform/render/vertex_formats.h"

namespace Platform {

// A run of screen-space indices sharing one GL texture.
struct ScreenBatch {
    std::uint32_t glTexture = 0;  // 0: plain white
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct GlStats {
    std::uint32_t drawCalls = 0;
    std::uint64_t triangles = 0;
};

class GlRenderer {
public:
    explicit GlRenderer(bool es);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Ok() const { return ok; }  // false when a shader failed (logged)
    bool IsEs() const { return es; }

    // A frame: the drawable's size in pixels; resets the stats.
    void BeginFrame(int width, int height);
    void DrawScene(const RenderLists& lists);
    void DrawLines(std::span<const DebugLine> lines, const Matrix4& viewProjection);
    void DrawWorldTriangles(std::span<const WorldVertex> vertices, std::span<const std::uint16_t> indices,
                            std::uint32_t textureId, BlendMode blend, const Matrix4& viewProjection);
    void DrawParticles(std::span<const ParticleQuad> quads, std::uint32_t textureId, BlendMode blend,
                       const Matrix4& viewProjection, const Vector3& cameraRight, const Vector3& cameraUp);
    // Screen-space triangles with a GL texture (0: plain white) clipped to `scissor` (x, y, width, height in
    // pixels from the top-left; width 0 means no clipping).
    void DrawScreen(std::span<const ScreenVertex> vertices, std::span<const std::uint16_t> indices,
                    std::uint32_t glTexture, const Vector4& scissor = Vector4(0.0f));
    // The canvas: vertices in pixels from the bottom-left corner, y up; 32-bit indices; one draw per batch.
    void DrawScreenBatches(std::span<const ScreenVertex> vertices, std::span<const std::uint32_t> indices,
                           std::span<const ScreenBatch> batches);
    const GlStats& Stats() const { return stats; }

    // Textures: interned names load on first use (white when the file is missing, logged once); images made
    // in code (font atlases) are RGBA8 rows from the top.
    std::uint32_t TextureFor(std::uint32_t textureId);
    std::uint32_t CreateTexture(int width, int height, const std::uint8_t* rgba, bool smooth = true);
    // One channel read as white with that alpha (glyph atlases): rows from the top.
    std::uint32_t CreateAlphaTexture(int width, int height, const std::uint8_t* alpha);
    void UpdateAlphaTexture(std::uint32_t glTexture, int width, int height, const std::uint8_t* alpha);
    void UpdateTexture(std::uint32_t glTexture, int width, int height, const std::uint8_t* rgba);
    void DeleteTexture(std::uint32_t glTexture);

    // The back buffer as RGBA8 rows from the top (call before the swap).
    bool ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

private:
    struct GpuMesh {
        std::uint32_t vao = 0, vertexBuffer = 0, indexBuffer = 0;
        std::int32_t indexCount = 0;
    };
    const GpuMesh& Upload(const Mesh& mesh);
    void BindInstances(std::uint32_t firstInstance);
    void DrawBatches(std::span<const DrawBatch> batches, bool shadowPass);
    void ShadowPass(const RenderLists& lists);
    void SetBlend(BlendMode mode);

    bool es;
    bool ok = false;
    int width = 1, height = 1;
    GlStats stats;

    GlProgram lit, depth, stream, screen, particles;
    std::vector<GpuMesh> meshes;  // by mesh id
    std::uint32_t instanceBuffer = 0;
    std::size_t instanceCapacity = 0;  // bytes
    std::uint32_t shadowFramebuffer = 0, shadowTexture = 0;
    std::uint32_t white = 0, softDot = 0;
    std::unordered_map<std::uint32_t, std::uint32_t> textures;  // texture id -> GL texture

    // Dynamic streams.
    std::uint32_t streamVao = 0, streamVertices = 0, streamIndices = 0;
    std::uint32_t screenVao = 0, screenVertices = 0, screenIndices = 0;
    std::uint32_t particleVao = 0, particleCorners = 0, particleInstances = 0;
    std::vector<WorldVertex> lineScratch;
};

}  // namespace Platform
