/*
 * Enters the spike classes in the component registry under literal names, which stay unchanged if
 * a class is renamed.
 */
#include "mechanics/spike/spike_components.h"

#include "mechanics/spike/spike.h"
#include "mechanics/spike/spike_button.h"
#include "platform/scene/component_registry.h"

namespace Trailblade {

void RegisterSpikeComponents() {
    Platform::ComponentRegistry::Register<Spike>("Spike");
    Platform::ComponentRegistry::Register<SpikeButton>("SpikeButton");
}

}  // namespace Trailblade
