#pragma once
// The CPU half of drawing effects: every live particle of every playing system as a camera-facing quad, and
// every visible lightning bolt as a strip, gathered from the FxSystem into a few batches.
//
// Particles batch by look — texture, blend mode, render mode — across systems, so twenty systems sharing a
// handful of looks draw in a handful of instanced calls. A system's `material` names a material
// (materials/<name>.json: its texture, colour tint and `additive` flag) or, ending in ".png", a texture;
// empty is a soft round dot, alpha blended. Bolts all go in one additive draw. Steady state allocates
// nothing once the lists have grown.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/fx/lightning_bolt.h"
#include "platform/render/render_lists.h"
#include "platform/render/vertex_formats.h"

namespace Platform {

class FxSystem;

struct ParticleBatch {
    std::uint32_t textureId = 0;  // 0: the soft dot
    BlendMode blend = BlendMode::Alpha;
    bool horizontal = false;  // quads lie flat (facing up) instead of facing the camera
    std::uint32_t first = 0;  // into Quads()
    std::uint32_t count = 0;
};

class EffectLists {
public:
    void Build(const FxSystem* fx, const CameraView& view);

    std::span<const ParticleQuad> Quads() const { return quads; }
    std::span<const ParticleBatch> Batches() const { return batches; }
    std::span<const WorldVertex> StripVertices() const { return stripVertices; }
    std::span<const std::uint16_t> StripIndices() const { return stripIndices; }
    std::uint32_t DrawCalls() const;
    std::uint64_t Triangles() const;

private:
    struct Look {
        std::uint32_t textureId = 0;
        BlendMode blend = BlendMode::Alpha;
        Color tint;
    };
    const Look& Resolve(const std::string& material);
    struct Entry {
        std::uint64_t key;
        std::uint32_t system;  // index into the FxSystem's list
        Look look;
    };

    std::map<std::string, Look, std::less<>> looks;
    std::vector<Entry> entries;
    std::vector<ParticleQuad> quads;
    std::vector<ParticleBatch> batches;
    std::vector<StripVertex> strip;
    std::vector<WorldVertex> stripVertices;
    std::vector<std::uint16_t> stripIndices;
};

}  // namespace Platform
