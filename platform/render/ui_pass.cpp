/*
 * Turns the UI draw list into back-end batches: the atlas texture is brought up to date first,
 * then each batch's texture is resolved to a GL texture, and vertices and indices are passed
 * through unconverted. The atlas texture lasts from the first Draw that needs it until Release.
 */
#include "platform/render/ui_pass.h"

#include "platform/render/texture_names.h"
#include "platform/ui/ui_draw_list.h"

namespace Platform {

static_assert(sizeof(UiVertex) == sizeof(ScreenVertex) &&
                  offsetof(UiVertex, uv) == offsetof(ScreenVertex, uv) &&
                  offsetof(UiVertex, color) == offsetof(ScreenVertex, color),
              "UI vertices go to the GL back end as they are");

void UiPass::Draw(GlRenderer& gl, const UiDrawList& list) {
    // Reset before the early return, so an empty list reports no draws.
    drawCalls = 0;
    if (list.Batches().empty()) return;
    if (const GlyphAtlas* atlas = list.Atlas()) {
        // Zero means not created yet; afterwards pixels are uploaded again only when the atlas
        // version differs from the last one uploaded.
        if (atlasTexture == 0) {
            atlasTexture = gl.CreateAlphaTexture(atlas->Width(), atlas->Height(), atlas->Pixels().data());
            atlasVersion = atlas->Version();
        } else if (atlas->Version() != atlasVersion) {
            gl.UpdateAlphaTexture(atlasTexture, atlas->Width(), atlas->Height(), atlas->Pixels().data());
            atlasVersion = atlas->Version();
        }
    }
    batches.clear();
    for (const UiDrawBatch& b : list.Batches()) {
        std::uint32_t texture = b.texture == kUiAtlasTexture
                                    ? atlasTexture
                                    : gl.TextureFor(TextureNames::Intern(list.TextureName(b.texture)));
        batches.push_back({texture, b.firstIndex, b.indexCount});
    }
    // The cast relies on the layout checks at the top of the file.
    const auto* vertices = reinterpret_cast<const ScreenVertex*>(list.Vertices().data());
    gl.DrawScreenBatches({vertices, list.Vertices().size()}, list.Indices(), batches);
    drawCalls = static_cast<std::uint32_t>(batches.size());
}

void UiPass::Release(GlRenderer& gl) {
    if (atlasTexture != 0) gl.DeleteTexture(atlasTexture);
    // Zero makes a later Draw create the texture afresh.
    atlasTexture = 0;
}

}  // namespace Platform
