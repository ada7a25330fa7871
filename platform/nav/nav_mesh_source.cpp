/*
 * Hands the box's centre, size and walkable flag to a visitor after the base component's fields.
 */
#include "platform/nav/nav_mesh_source.h"

namespace Platform {

void NavMeshSource::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("center", center);
    v.Field("size", size);
    v.Field("walkable", walkable);
}

}  // namespace Platform
