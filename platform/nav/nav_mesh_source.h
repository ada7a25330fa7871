#pragma once
// NavMeshSource: marks a level object as static navmesh geometry, a box of `size` around `center` in the
// object's space (so the object's scale and rotation apply). Ground boxes are walkable on top; walls, props
// and fences only block when `walkable` is false, or when they are too thin or high to stand on anyway.
// Read once, when the level's navmesh is built (NavMesh::Build); moving it later changes nothing.

#include "platform/scene/component.h"

namespace Platform {

class NavMeshSource final : public Component {
public:
    void VisitFields(FieldVisitor& v) override;

    Vector3 center{0.0f};  // local units
    Vector3 size{1.0f};    // local units
    bool walkable = true;  // false: blocks, but nothing on it is walkable
};

}  // namespace Platform
