/*
 * Turns the enabled renderers of a world into sorted, instanced batches for one camera. Build
 * resets the previous frame, fills the constants, fits the shadow map when the main light casts
 * shadows, then culls each renderer and writes one instance per material slot into `scratch`.
 * Light items refer to those instances by index, and Emit sorts the items, copies the instances
 * into draw order and merges neighbours into batches. AddExtra adds the draws of other passes to
 * the totals and must follow Build, which clears them.
 */
#include "platform/render/render_lists.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"

namespace Platform {

// Copies the values out, so the lists can be built from a view without a Camera, and later camera
// changes do not reach it.
CameraView CameraView::From(const Camera& camera) {
    CameraView v;
    v.view = camera.ViewMatrix();
    v.projection = camera.ProjectionMatrix();
    v.position = camera.GetTransform()->Position();
    v.forward = camera.GetTransform()->Forward();
    v.fieldOfView = camera.FieldOfView();
    v.aspect = camera.Aspect();
    v.nearPlane = camera.NearClipPlane();
    v.farPlane = camera.FarClipPlane();
    v.background = camera.backgroundColor;
    return v;
}

// Sets the light's matrix and the frustum used to cull casters. Build calls it before its renderer
// loop, which needs that frustum.
void RenderLists::FitShadow(const Light& light, const CameraView& view) {
    // The slice of the view that gets shadows, wrapped in a sphere so the map does not swim as the camera
    // turns.
    const Matrix4 eyeToWorld = glm::inverse(view.view);
    const Vector3 right = glm::normalize(Vector3(eyeToWorld[0]));
    const Vector3 up = glm::normalize(Vector3(eyeToWorld[1]));
    const float tanHalf = std::tan(0.5f * view.fieldOfView * Math::Deg2Rad);
    // The far end stops at the shadow distance or the far plane, whichever is nearer, but stays
    // 0.01 beyond the near plane so the slice keeps some depth.
    const float distances[2] = {
        view.nearPlane, std::max(view.nearPlane + 0.01f, std::min(view.farPlane, light.shadowDistance))};
    Vector3 corners[8];
    Vector3 center{0.0f};
    for (int i = 0; i < 8; ++i) {
        float d = distances[i / 4];
        float h = d * tanHalf;
        float w = h * view.aspect;
        // Bit 0 of i picks left or right, bit 1 bottom or top, and i / 4 the near or far end.
        corners[i] = view.position + view.forward * d + right * (i & 1 ? w : -w) + up * (i & 2 ? h : -h);
        center += corners[i] * 0.125f;
    }
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - center));
    // Rounding up hides small float differences that would change the texel size between frames.
    // With 60° view, aspect 1, near 0.3 and shadow distance 20, the radius is about 19.07 and
    // becomes 20, so a texel covers 40 / 2048 units.
    radius = std::ceil(radius);

    const Vector3 dir = glm::normalize(light.Direction());
    // lookAt needs an up vector that is not parallel to the direction, so a light within about 8°
    // of vertical uses Z instead.
    const Vector3 lightUp = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    constexpr float behind = 50.0f;  // world units of casters kept between the light and the slice
    Matrix4 lightView = glm::lookAt(center - dir * (radius + behind), center, lightUp);
    // Depth starts at the eye. With radius 20 the eye is 70 units before the centre, the sphere
    // fills depths 50 to 90, and the first 50 hold casters outside the slice.
    Matrix4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + behind);
    // Whole-texel steps only, so edges stay put while the camera moves.
    Vector4 origin = lightProj * lightView * Vector4(0, 0, 0, 1);
    float texels = static_cast<float>(ShadowMapSize) * 0.5f;
    // Clip space is 2 wide, hence half the map size per unit. An origin at 0.30005 lies at texel
    // 307.25, snaps to 307, and the projection shifts by about −0.00024.
    Vector2 snapped = glm::round(Vector2(origin) * texels) / texels;
    lightProj[3][0] += snapped.x - origin.x;
    lightProj[3][1] += snapped.y - origin.y;

    // Built after the snap, and the culling frustum comes from the same matrix, so casters are
    // culled against exactly the area the map covers.
    constants.lightViewProjection = lightProj * lightView;
    shadowFrustum = Frustum::FromMatrix(constants.lightViewProjection);
}

void RenderLists::Emit(std::vector<Item>& items, std::vector<DrawBatch>& batches, bool byTexture) {
    // Ties are broken by instance index because std::sort is not stable; equal keys would
    // otherwise change order between frames.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.instance < b.instance;
    });
    for (const Item& item : items) {
        auto at = static_cast<std::uint32_t>(instances.size());
        instances.push_back(scratch[item.instance]);
        std::uint32_t texture = byTexture ? item.textureId : 0;
        // Only neighbours merge. Sorted items with meshes A, A, B starting at instance 10 give the
        // batches (A, first 10, count 2) and (B, first 12, count 1).
        if (!batches.empty()) {
            DrawBatch& last = batches.back();
            if (last.mesh == item.mesh && last.textureId == texture &&
                last.firstInstance + last.instanceCount == at) {
                ++last.instanceCount;
                continue;
            }
        }
        batches.push_back({item.mesh, texture, at, 1});
    }
    for (const DrawBatch& b : batches) {
        ++stats.drawCalls;
        stats.triangles += static_cast<std::uint64_t>(b.mesh->TriangleCount()) * b.instanceCount;
    }
}

void RenderLists::Build(const RenderWorld& world, const CameraView& view) {
    stats = {};
    // Clearing a vector keeps its capacity, so the buffers are reused by the next frame.
    scratch.clear();
    instances.clear();
    shadowItems.clear();
    opaqueItems.clear();
    transparentItems.clear();
    shadowBatches.clear();
    opaqueBatches.clear();
    transparentBatches.clear();

    constants = {};
    constants.viewProjection = view.projection * view.view;
    constants.cameraPosition = view.position;
    constants.background = view.background;
    viewFrustum = Frustum::FromMatrix(constants.viewProjection);

    const Light* light = world.MainLight();
    if (light != nullptr) {
        constants.hasLight = true;
        constants.lightDirection = glm::normalize(light->Direction());
        constants.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                                light->color.b * light->intensity, 1.0f};
        constants.ambientSky = light->ambientSky;
        constants.ambientGround = light->ambientGround;
        if (light->shadows) {
            FitShadow(*light, view);
            constants.shadows = true;
            constants.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
            constants.shadowBias = light->shadowBias;
        }
    }

    for (const MeshRenderer* r : world.Renderers()) {
        ++stats.renderers;
        const Mesh* mesh = r->GetMesh();
        if (mesh == nullptr || mesh->indices.empty()) continue;
        const Matrix4& model = r->GetTransform()->LocalToWorldMatrix();
        const Bounds box = mesh->bounds.Transformed(model);
        const bool inView = viewFrustum.Intersects(box);
        // The flag is tested first because without shadows this frame `shadowFrustum` still holds
        // an older fit.
        const bool caster = constants.shadows && r->castShadows && shadowFrustum.Intersects(box);
        if (!inView && !caster) continue;
        if (inView) ++stats.visible;
        if (caster) ++stats.shadowCasters;

        // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
        // model stretched by 2 along x scales normals by 0.5 there.
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        // Distance of the object's origin along the view direction, not to the camera point. It
        // must not go negative, or the bit ordering used below would fail.
        const float depth = std::max(0.0f, glm::dot(Vector3(model[3]) - view.position, view.forward));
        // A renderer without materials still gets one slot, drawn with whatever GetMaterial(0)
        // returns.
        const std::size_t slots = std::max<std::size_t>(1, r->MaterialCount());
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const Material* m = r->GetMaterial(slot);
            InstanceData data;
            data.model = model;
            for (int row = 0; row < 3; ++row) data.normalMatrix[row] = Vector4(glm::row(normal, row), 0.0f);
            // Written after the loop, which sets each w to 0.
            data.normalMatrix[0].w = m->tiling.x;
            data.normalMatrix[1].w = m->tiling.y;
            data.color = m->color;
            data.emission = m->emission;
            // Must follow the emission copy, since it replaces the material's alpha with the
            // lighting mode.
            data.emission.a = m->unlit ? 2.0f : (r->receiveShadows ? 1.0f : 0.0f);
            auto index = static_cast<std::uint32_t>(scratch.size());
            scratch.push_back(data);
            if (inView) {
                // Depth 1 has the bits 0x3f800000 and depth 2 has 0x40000000; inverted they are
                // 0xc07fffff and 0xbfffffff, so the farther one sorts first.
                if (m->transparent) {
                    // Far first: invert the depth's bits (non-negative floats order like their bits).
                    std::uint64_t far =
                        ~static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(depth)) & 0xffffffffu;
                    transparentItems.push_back({far, index, mesh, m->TextureId()});
                } else {
                    // Texture in the high half, mesh id in the low half, so equal pairs end up
                    // adjacent and Emit can merge them.
                    std::uint64_t key = (static_cast<std::uint64_t>(m->TextureId()) << 32) | mesh->Id();
                    opaqueItems.push_back({key, index, mesh, m->TextureId()});
                }
            }
            // One entry is enough, since further slots draw the same mesh again and would add
            // nothing to the depth map.
            if (caster && slot == 0 && !m->transparent) shadowItems.push_back({mesh->Id(), index, mesh, 0});
        }
    }
    Emit(shadowItems, shadowBatches, false);
    Emit(opaqueItems, opaqueBatches, true);
    Emit(transparentItems, transparentBatches, true);
}

void RenderLists::AddExtra(std::uint32_t drawCalls, std::uint64_t triangles) {
    stats.drawCalls += drawCalls;
    stats.triangles += triangles;
}

}  // namespace Platform
