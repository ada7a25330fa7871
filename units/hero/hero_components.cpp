#include "units/hero/hero_components.h"

#include "platform/scene/component_registry.h"
#include "units/hero/hero.h"

namespace Trailblade {

void RegisterHeroComponents() {
    Platform::ComponentRegistry::Register<Hero>("Hero");
}

}  // namespace Trailblade
