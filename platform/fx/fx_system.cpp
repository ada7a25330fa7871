/*
 * Keeps one list of refs per effect type and steps both during the Animation stage, particle
 * systems before bolts. An effect remembers its own index in fxSlot, which makes a repeated Add
 * harmless and Remove a direct lookup. Removals during a pass only leave null holes, so the
 * indices being walked stay valid; the lists are packed once the pass ends.
 */
#include "platform/fx/fx_system.h"

#include "platform/fx/lightning_bolt.h"
#include "platform/fx/particle_system.h"
#include "platform/time/time.h"

namespace Platform {

template <class T>
void FxSystem::Registry<T>::Add(T* item) {
    if (item->fxSlot >= 0) return;
    item->fxSlot = static_cast<std::int32_t>(entries.size());
    entries.emplace_back(item);
}

// A slot of -1 means the effect is not listed, so removing it twice does nothing.
template <class T>
void FxSystem::Registry<T>::Remove(T* item, bool stepping) {
    const std::int32_t slot = item->fxSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= entries.size()) return;
    entries[static_cast<std::size_t>(slot)].Reset();
    item->fxSlot = -1;
    ++holes;
    if (!stepping) Compact();
}

// Moves live entries down in order and rewrites their slots: A, null, C becomes A, C, and C's slot
// goes from 2 to 1. The order of enabling therefore survives removals.
template <class T>
void FxSystem::Registry<T>::Compact() {
    if (holes == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        T* item = entries[i].Get();
        if (item == nullptr) continue;
        item->fxSlot = static_cast<std::int32_t>(kept);
        entries[kept++] = entries[i];
    }
    entries.resize(kept);
    holes = 0;
}

FxSystem::FxSystem(Engine& owner) : engine(owner) {
    engine.AddSystem(FrameStage::Animation, this);
}

FxSystem::~FxSystem() {
    engine.RemoveSystem(this);
}

void FxSystem::Step(FrameStage stage) {
    if (stage != FrameStage::Animation) return;
    const float dt = Time::DeltaTime();
    stepping = true;
    // Index loops over the lengths at the start: effects enabled during the pass wait for the next frame.
    const std::size_t systemCount = particleSystems.entries.size();
    for (std::size_t i = 0; i < systemCount; ++i)
        if (ParticleSystem* system = particleSystems.entries[i].Get()) system->Step(dt);
    const std::size_t boltCount = bolts.entries.size();
    for (std::size_t i = 0; i < boltCount; ++i)
        if (LightningBolt* bolt = bolts.entries[i].Get()) bolt->Step(dt);
    stepping = false;
    particleSystems.Compact();
    bolts.Compact();
}

void FxSystem::Add(ParticleSystem* system) {
    particleSystems.Add(system);
}
void FxSystem::Remove(ParticleSystem* system) {
    particleSystems.Remove(system, stepping);
}
void FxSystem::Add(LightningBolt* bolt) {
    bolts.Add(bolt);
}
void FxSystem::Remove(LightningBolt* bolt) {
    bolts.Remove(bolt, stepping);
}

}  // namespace Platform
