#pragma once
// The CPU half of drawing a frame: from the render world and a camera view, the lists the GL back end runs —
// culled, sorted and batched — plus the frame's view and light constants. No GL here, so it is tested and
// measured without a window.
//
// Batching: colour and emission travel per instance, so every opaque surface of one mesh and one texture is a
// single instanced draw, whatever its material; shadow casters batch by mesh alone. Transparent surfaces sort
// back to front, and consecutive ones of the same mesh and texture share a draw. Material slots beyond the
// first draw the mesh again with that slot's material.
//
// Steady state allocates nothing: every list keeps its capacity from frame to frame.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh.h"

namespace Platform {

class Camera;
class Light;
class RenderWorld;

// What a camera sees from where: all the renderer needs of a Camera.
struct CameraView {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float aspect = 1.0f;
    float nearPlane = 0.3f;    // world units
    float farPlane = 1000.0f;  // world units
    Color background{0.0f, 0.0f, 0.0f, 1.0f};

    static CameraView From(const Camera& camera);
};

// One instance of a mesh: 36 floats, the layout of the GL instance buffer.
struct InstanceData {
    Matrix4 model{1.0f};
    Vector4 normalMatrix[3]{};  // xyz: rows of the inverse transpose of the model's 3 × 3 part; w of the
                                // first two: the material's texture tiling
    Color color;
    Color emission;  // rgb emission; a: 0 lit, 1 lit and shadowed, 2 unlit
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    std::uint32_t textureId = 0;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
};

struct FrameConstants {
    Matrix4 viewProjection{1.0f};
    Vector3 cameraPosition{0.0f};
    Color background;
    bool hasLight = false;
    Vector3 lightDirection{0.0f, -1.0f, 0.0f};  // the way light travels, unit
    Color lightColor{0.0f, 0.0f, 0.0f, 1.0f};   // colour × intensity
    Color ambientSky{1.0f, 1.0f, 1.0f, 1.0f};
    Color ambientGround{1.0f, 1.0f, 1.0f, 1.0f};
    bool shadows = false;
    Matrix4 lightViewProjection{1.0f};
    float shadowStrength = 0.0f;
    float shadowBias = 0.0f;
};

struct RenderStats {
    std::uint32_t renderers = 0;      // enabled renderers in the world
    std::uint32_t visible = 0;        // drawn in the main pass
    std::uint32_t shadowCasters = 0;  // drawn into the shadow map
    std::uint32_t drawCalls = 0;      // every batch of every pass, the extra draws included
    std::uint64_t triangles = 0;      // over every pass
};

class RenderLists {
public:
    static constexpr int ShadowMapSize = 2048;  // texels per side

    // Builds this frame's lists. `extraDrawCalls`/`extraTriangles`: what other passes (particles, strips, the
    // canvas) add, so the totals cover the whole frame.
    void Build(const RenderWorld& world, const CameraView& view);
    void AddExtra(std::uint32_t drawCalls, std::uint64_t triangles);

    const FrameConstants& Constants() const { return constants; }
    std::span<const InstanceData> Instances() const { return instances; }
    std::span<const DrawBatch> ShadowBatches() const { return shadowBatches; }
    std::span<const DrawBatch> OpaqueBatches() const { return opaqueBatches; }
    std::span<const DrawBatch> TransparentBatches() const { return transparentBatches; }
    const RenderStats& Stats() const { return stats; }
    const Frustum& ViewFrustum() const { return viewFrustum; }

private:
    struct Item {
        std::uint64_t key;
        std::uint32_t instance;  // into `scratch`
        const Mesh* mesh;
        std::uint32_t textureId;
    };
    void FitShadow(const Light& light, const CameraView& view);
    void Emit(std::vector<Item>& items, std::vector<DrawBatch>& batches, bool byTexture);

    FrameConstants constants;
    Frustum viewFrustum;
    Frustum shadowFrustum;
    std::vector<InstanceData> scratch;    // instances in world order
    std::vector<InstanceData> instances;  // instances in batch order
    std::vector<Item> shadowItems;
    std::vector<Item> opaqueItems;
    std::vector<Item> transparentItems;
    std::vector<DrawBatch> shadowBatches;
    std::vector<DrawBatch> opaqueBatches;
    std::vector<DrawBatch> transparentBatches;
    RenderStats stats;
};

}  // namespace Platform
