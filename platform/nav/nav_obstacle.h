#pragma once
// NavObstacle: a box that cuts a hole in the navmesh while its behaviour is active and enabled: doors,
// gates, moving blocks. It follows its object: when the object has moved or turned past the thresholds
// below, the hole is cut again where it is now, in the next navigation step, and once more when it comes
// to rest, so a door that swings for a few frames ends up cut exactly where it stopped. Agents whose path
// ran through the old mesh re-plan on their own.
//
// The box turns with the object about the vertical axis; a tilted object cuts the box's upright bounds.

#include <cstdint>

#include "platform/scene/behaviour.h"

namespace Platform {

class NavObstacle final : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

    Vector3 center{0.0f};         // local units
    Vector3 size{1.0f};           // local units
    float moveThreshold = 0.5f;   // world units of travel before the hole is cut again while moving
    float turnThreshold = 30.0f;  // degrees of turn before the hole is cut again while moving

    bool IsCarved() const { return carved; }  // the hole is in the mesh (tiles may still be rebuilding)

private:
    friend class NavMesh;
    // Navmesh side: where the box is (world, margins included) and where it was cut.
    struct Pose {
        Vector3 center{0.0f};
        Vector3 halfExtents{0.0f};
        float yaw = 0.0f;  // degrees about +Y
        bool upright = true;
    };
    std::uint32_t obstacle = 0;  // the tile cache's obstacle; 0: none
    bool carved = false;
    Pose carvedPose;
    Pose lastPose;  // at the last navigation step
};

}  // namespace Platform
