/*
 * Ties the two effect classes to the string names under which the component registry holds them.
 */
#include "platform/fx/fx_components.h"

#include "platform/fx/lightning_bolt.h"
#include "platform/fx/particle_system.h"
#include "platform/scene/component_registry.h"

namespace Platform {

void RegisterFxComponents() {
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<LightningBolt>("LightningBolt");
}

}  // namespace Platform
