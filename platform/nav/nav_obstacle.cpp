/*
 * Enters the obstacle in the engine's NavMesh on enable and takes it out on disable; the cutting
 * itself is left to the mesh.
 */
#include "platform/nav/nav_obstacle.h"

#include "platform/nav/nav_mesh.h"
#include "platform/scene/scene_object.h"

namespace Platform {

void NavObstacle::OnEnable() {
    GetSceneObject()->GetEngine()->Service<NavMesh>().AddObstacle(this);
}

void NavObstacle::OnDisable() {
    // When no NavMesh service is found, there is nothing to leave.
    if (NavMesh* mesh = GetSceneObject()->GetEngine()->FindService<NavMesh>()) mesh->RemoveObstacle(this);
}

void NavObstacle::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("center", center);
    v.Field("size", size);
    v.Field("moveThreshold", moveThreshold);
    v.Field("turnThreshold", turnThreshold);
}

}  // namespace Platform
