#pragma once
// A level's static colliders are its navmesh geometry, so levels need no second set of shapes: solid
// colliders with no Rigidbody (none on their object or above it), on active objects, enabled, and not carried
// by a door (an object with a NavObstacle carves the mesh instead). Boxes go in as boxes; spheres and
// capsules as their bounding boxes. RegisterPhysicsComponents installs it as a navmesh gatherer.

namespace Platform {

class NavMeshBuilder;
class SceneObject;

void GatherStaticColliders(const SceneObject& root, NavMeshBuilder& builder);

}  // namespace Platform
