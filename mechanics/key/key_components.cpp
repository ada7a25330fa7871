/*
 * Gives the component registry a name for each key mechanic class, the derived button included.
 */
#include "mechanics/key/key_components.h"

#include "mechanics/key/door.h"
#include "mechanics/key/gate.h"
#include "mechanics/key/key_button.h"
#include "mechanics/key/key_child.h"
#include "mechanics/key/key_horizontal_button.h"
#include "mechanics/key/multi_key_button.h"
#include "platform/scene/component_registry.h"

namespace Trailblade {

// Has to run before templates holding these components are instantiated. The strings are separate
// from the class names, so renaming a class does not change the name it is registered under.
void RegisterKeyComponents() {
    Platform::ComponentRegistry::Register<Door>("Door");
    Platform::ComponentRegistry::Register<Gate>("Gate");
    Platform::ComponentRegistry::Register<KeyButton>("KeyButton");
    Platform::ComponentRegistry::Register<KeyHorizontalButton>("KeyHorizontalButton");
    Platform::ComponentRegistry::Register<KeyChild>("KeyChild");
    Platform::ComponentRegistry::Register<MultiKeyButton>("MultiKeyButton");
}

}  // namespace Trailblade
