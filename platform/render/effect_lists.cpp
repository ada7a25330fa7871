/*
 * Flattens the live effects into plain arrays for the renderer, rebuilt from nothing by each
 * Build. Particle systems are first reduced to sortable entries, then sorted so that equal looks
 * are neighbours, and only then expanded into quads, which makes each batch one contiguous run.
 * Bolts follow separately into one shared vertex and index stream. Resolved looks are the only
 * result kept for later builds.
 */
#include "platform/render/effect_lists.h"

#include <algorithm>

#include "platform/assets/json_text.h"
#include "platform/fx/fx_system.h"
#include "platform/fx/lightning_bolt.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/texture_names.h"

namespace Platform {

// Looks are cached by name, including failed loads, so a missing material warns once and is not
// tried again. The returned reference stays valid as the cache grows, because map nodes do not
// move.
const EffectLists::Look& EffectLists::Resolve(const std::string& material) {
    auto found = looks.find(material);
    if (found != looks.end()) return found->second;
    Look look;
    if (material.size() > 4 && material.compare(material.size() - 4, 4, ".png") == 0) {
        look.textureId = TextureNames::Intern(material);
    } else if (!material.empty()) {
        if (std::shared_ptr<const Material> m = AssetLoader<Material>::Load(material)) {
            look.textureId = m->TextureId();
            look.blend = m->additive ? BlendMode::Additive : BlendMode::Alpha;
            look.tint = m->color;
        } else {
            Log::Warning("Particles: no material " + JsonText::Quote(material) + " (drawn untextured)");
        }
    }
    return looks.emplace(material, look).first->second;
}

void EffectLists::Build(const FxSystem* fx, const CameraView& view) {
    // Cleared before the null check, so a missing FxSystem yields empty lists and not the previous
    // frame's.
    entries.clear();
    quads.clear();
    batches.clear();
    stripVertices.clear();
    stripIndices.clear();
    if (fx == nullptr) return;

    std::span<const Ref<ParticleSystem>> systems = fx->ParticleSystems();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const ParticleSystem* s = systems[i].Get();
        if (s == nullptr || s->ParticleCount() == 0) continue;
        const Look& look = Resolve(s->material);
        const bool flat = s->renderMode == ParticleRenderMode::HorizontalBillboard;
        // Bit 0 is the flat flag, blend starts at bit 1 and the texture at bit 8: texture 3, blend
        // value 1 and flat give 768 + 2 + 1 = 771. Tint is left out because it is multiplied into
        // each quad's colour, so differently tinted systems can share a batch.
        std::uint64_t key = (static_cast<std::uint64_t>(look.textureId) << 8) |
                            (static_cast<std::uint64_t>(look.blend) << 1) | (flat ? 1u : 0u);
        entries.push_back({key, static_cast<std::uint32_t>(i), look});
    }
    // The index breaks ties, since std::sort may otherwise reorder equal keys from one frame to
    // the next.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.system < b.system;
    });
    constexpr float degrees = 0.017453292519943295f;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const Entry& entry = entries[e];
        const ParticleSystem* s = systems[entry.system].Get();
        if (batches.empty() || e == 0 || entries[e - 1].key != entry.key) {
            batches.push_back({entry.look.textureId, entry.look.blend, (entry.key & 1u) != 0,
                               static_cast<std::uint32_t>(quads.size()), 0});
        }
        const Matrix4 toWorld = s->SimulationToWorld();
        const float scale = s->SimulationScale();
        const Color tint = entry.look.tint;
        for (const Particle& p : s->Particles()) {
            ParticleQuad q;
            q.position = Vector3(toWorld * Vector4(p.position, 1.0f));
            q.size = p.size * scale;
            q.color = {p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
            q.rotation = p.rotation * degrees;
            quads.push_back(q);
        }
        // Recounted after each system: with first at 0, systems of 10 and 5 particles set it to
        // 10, then 15.
        batches.back().count = static_cast<std::uint32_t>(quads.size()) - batches.back().first;
    }

    // Strips: each bolt's triangle strip as indexed triangles in one stream.
    for (const Ref<LightningBolt>& ref : fx->LightningBolts()) {
        const LightningBolt* bolt = ref.Get();
        if (bolt == nullptr || !bolt->BuildStrip(view.position, strip)) continue;
        // Indices are 16-bit, so the stream stops at 65535 vertices; the bolt that does not fit
        // and all after it are dropped.
        if (stripVertices.size() + strip.size() > 65535) break;
        auto base = static_cast<std::uint16_t>(stripVertices.size());
        for (const StripVertex& v : strip) stripVertices.push_back({v.position, v.uv, PackColor(v.color)});
        // Each step of two vertices makes one quad from two triangles: a strip of 6 gives 2 quads
        // and 12 indices. The second triangle starts a+2, a+1 to keep the same winding as the
        // first.
        for (std::size_t i = 0; i + 3 < strip.size(); i += 2) {
            auto a = static_cast<std::uint16_t>(base + i);
            stripIndices.insert(stripIndices.end(),
                                {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2),
                                 static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 1),
                                 static_cast<std::uint16_t>(a + 3)});
        }
    }
}

// All bolts share one draw, counted only if there is something to draw.
std::uint32_t EffectLists::DrawCalls() const {
    return static_cast<std::uint32_t>(batches.size()) + (stripIndices.empty() ? 0u : 1u);
}

std::uint64_t EffectLists::Triangles() const {
    return quads.size() * 2 + stripIndices.size() / 3;
}

}  // namespace Platform
