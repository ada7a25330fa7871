/*
 * Makes both effect components known to the component registry under their class names, so that
 * templates can refer to them.
 */
#include "ui/effects/effects_components.h"

#include "platform/scene/component_registry.h"
#include "ui/effects/effect.h"
#include "ui/effects/effect_controller.h"

namespace Trailblade {

void RegisterEffectsComponents() {
    Platform::ComponentRegistry::Register<Effect>("Effect");
    Platform::ComponentRegistry::Register<EffectController>("EffectController");
}

}  // namespace Trailblade
