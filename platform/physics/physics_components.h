#pragma once
// Registers the physics components by name for templates: BoxCollider, SphereCollider, CapsuleCollider,
// Rigidbody, ConeTwistJoint. Tests and the app call it once at start-up.

namespace Platform {

void RegisterPhysicsComponents();

}  // namespace Platform
