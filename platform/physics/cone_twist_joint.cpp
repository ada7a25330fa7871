/*
 * Holds a joint's settings and keeps the physics world told of them. Enabling registers the joint;
 * until it is disabled or destroyed, each setter stores its values and reports the change through
 * Changed. Outside that time the setters only store.
 */
#include "platform/physics/cone_twist_joint.h"

#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"

namespace Platform {

ConeTwistJoint::~ConeTwistJoint() {
    if (world != nullptr) world->Internal().RemoveJoint(*this);
}

void ConeTwistJoint::OnEnable() {
    world = &GetSceneObject()->GetEngine()->Service<PhysicsWorld>();
    world->Internal().AddJoint(*this);
}

void ConeTwistJoint::OnDisable() {
    if (world != nullptr) world->Internal().RemoveJoint(*this);
    // Cleared after the removal, so that the destructor does not remove the joint a second time
    // and later setters do not report to a world it has left.
    world = nullptr;
}

void ConeTwistJoint::SetConnectedBody(Rigidbody* value) {
    connectedBody = value;
    Changed();
}

void ConeTwistJoint::SetAnchor(const Vector3& value) {
    anchor = value;
    Changed();
}

void ConeTwistJoint::SetAxes(const Vector3& twist, const Vector3& swing) {
    axis = twist;
    swingAxis = swing;
    Changed();
}

// All three limits go in one call and give one report. The values are not compared with the old
// ones, so setting the same limits again reports a change too.
void ConeTwistJoint::SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
    swing1Limit = swing1Degrees;
    swing2Limit = swing2Degrees;
    twistLimit = twistDegrees;
    Changed();
}

bool ConeTwistJoint::IsBuilt() const {
    return world != nullptr && world->Internal().JointBuilt(*this);
}

void ConeTwistJoint::Changed() {
    if (world != nullptr) world->Internal().JointChanged(*this);
}

void ConeTwistJoint::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("connectedBody", connectedBody);
    visitor.Field("anchor", anchor);
    visitor.Field("axis", axis);
    visitor.Field("swingAxis", swingAxis);
    visitor.Field("swing1Limit", swing1Limit);
    visitor.Field("swing2Limit", swing2Limit);
    visitor.Field("twistLimit", twistLimit);
}

}  // namespace Platform
