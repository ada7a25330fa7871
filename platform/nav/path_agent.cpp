/*
 * Holds the agent's requests and state queries, while the planning and movement happen on the
 * NavMesh side. Requests either raise flags for the next navigation step or go straight to the
 * mesh. An agent is registered with the mesh between OnEnable and OnDisable, and where the mesh is
 * looked up with FindService, null is handled.
 */
#include "platform/nav/path_agent.h"

#include <cmath>

#include "platform/nav/nav_mesh.h"
#include "platform/scene/scene_object.h"

namespace Platform {

std::span<const EnumName> EnumNames<AvoidanceQuality>::Get() {
    static const EnumName names[] = {{"None", 0}, {"Low", 1}, {"Medium", 2}, {"High", 3}};
    return names;
}

// One infinite or NaN component is enough to mean no destination, which covers NoDestination().
bool PathAgent::HasDestination() const {
    return std::isfinite(destination.x) && std::isfinite(destination.y) && std::isfinite(destination.z);
}

void PathAgent::SearchPath() {
    planRequested = true;  // planned in this frame's navigation step, or the next one's after it
    notifyArmed = true;
}

bool PathAgent::IsOnNavMesh() const {
    const NavMesh* mesh = GetSceneObject()->GetEngine()->FindService<NavMesh>();
    return mesh != nullptr && mesh->AgentOnMesh(*this);
}

// While a new plan is pending, requestActive can still belong to the previous one, so the old path
// is not reported.
bool PathAgent::HasPath() const {
    return requestActive && !PathPending();
}

bool PathAgent::PathPending() const {
    return planRequested;  // a plan is searched in full in the step that takes it up
}

Vector3 PathAgent::SteeringTarget() const {
    const NavMesh* mesh = GetSceneObject()->GetEngine()->FindService<NavMesh>();
    return mesh != nullptr ? mesh->AgentSteeringTarget(*this) : GetTransform()->Position();
}

// The object moves even when there is no navmesh; the crowd's copy follows only if one exists.
void PathAgent::Warp(const Vector3& position) {
    GetTransform()->SetPosition(position);
    if (NavMesh* mesh = GetSceneObject()->GetEngine()->FindService<NavMesh>())
        mesh->WarpAgent(*this, position);
}

void PathAgent::OnEnable() {
    GetSceneObject()->GetEngine()->Service<NavMesh>().AddAgent(this);
}

// Without a navmesh there is nothing to leave.
void PathAgent::OnDisable() {
    if (NavMesh* mesh = GetSceneObject()->GetEngine()->FindService<NavMesh>()) mesh->RemoveAgent(this);
}

void PathAgent::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("canSearch", canSearch);
    v.Field("repathRate", repathRate);
    v.Field("canMove", canMove);
    v.Field("maxSpeed", maxSpeed);
    v.Field("acceleration", acceleration);
    v.Field("stoppingDistance", stoppingDistance);
    v.Field("updateRotation", updateRotation);
    v.Field("angularSpeed", angularSpeed);
    v.Field("baseOffset", baseOffset);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Field("avoidance", avoidance);
}

}  // namespace Platform
