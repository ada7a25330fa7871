#pragma once
// Steps every active, enabled particle system and lightning bolt once per frame at FrameStage::Animation
// (after Update and routines, so effects started there move this frame; emitters moved later in the frame by
// physics or tweens emit from their new place on the next one). The renderer reads the same lists to draw
// them. Also the engine's stream of effect seeds, so that auto-seeded effects differ from one another yet
// repeat from run to run without drawing from the game's shared random stream.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/random/random_generator.h"
#include "platform/scene/engine.h"
#include "platform/scene/ref.h"

namespace Platform {

class ParticleSystem;
class LightningBolt;

class FxSystem final : public EngineService, public FrameSystem {
public:
    explicit FxSystem(Engine& engine);
    ~FxSystem() override;

    void Step(FrameStage stage) override;

    // Effects join when enabled and leave when disabled.
    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);
    void Add(LightningBolt* bolt);
    void Remove(LightningBolt* bolt);

    // Renderer side: the effects stepped this frame, in the order they were enabled. An entry reads null when
    // its effect was destroyed since.
    std::span<const Ref<ParticleSystem>> ParticleSystems() const { return particleSystems.entries; }
    std::span<const Ref<LightningBolt>> LightningBolts() const { return bolts.entries; }

    std::uint32_t NextSeed() { return seeds.NextUInt(); }

private:
    template <class T>
    struct Registry {
        std::vector<Ref<T>> entries;
        std::size_t holes = 0;
        void Add(T* item);
        void Remove(T* item, bool stepping);
        void Compact();
    };

    Engine& engine;
    Registry<ParticleSystem> particleSystems;
    Registry<LightningBolt> bolts;
    RandomGenerator seeds{0x5eedf00du};
    bool stepping = false;
};

}  // namespace Platform
