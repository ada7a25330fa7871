/*
 * Makes the physics components known to the registry by name and connects static colliders to
 * navmesh building.
 */
#include "platform/physics/physics_components.h"

#include "platform/nav/nav_mesh_builder.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider_nav_geometry.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/component_registry.h"

namespace Platform {

void RegisterPhysicsComponents() {
    // The strings are the names templates use, so changing one breaks the templates that refer to
    // it.
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<ConeTwistJoint>("ConeTwistJoint");
    // Lets a navmesh build take its floors and walls from the level's solid static colliders.
    NavMeshBuilder::AddGatherer(&GatherStaticColliders);  // registering twice keeps one
}

}  // namespace Platform
