/*
 * Puts both set-up components in the component registry, each under a string literal equal to its
 * class name; renaming a class does not change the string.
 */
#include "game/vocabulary/vocabulary_components.h"

#include "game/vocabulary/set_physics_layers_matrix.h"
#include "game/vocabulary/tag_extension.h"
#include "platform/scene/component_registry.h"

namespace Trailblade {

void RegisterVocabularyComponents() {
    Platform::ComponentRegistry::Register<SetPhysicsLayersMatrix>("SetPhysicsLayersMatrix");
    Platform::ComponentRegistry::Register<TagExtension>("TagExtension");
}

}  // namespace Trailblade
