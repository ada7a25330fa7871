/*
 * Naming the same layer for both sides of the pair leaves its contacts with other layers alone.
 */
#include "game/vocabulary/set_physics_layers_matrix.h"

#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"

namespace Trailblade {

void SetPhysicsLayersMatrix::Awake() {
    Platform::Physics::IgnoreLayerCollision(Platform::Layers::IgnoreRaycast, Platform::Layers::IgnoreRaycast);
}

}  // namespace Trailblade
