#pragma once
// What a sphere query met: a collider and how far the sphere's centre is from the collider's core (the point
// of a sphere, the segment of a capsule, the solid of a box). Several spheres around one centre can share
// one query: a sphere of radius r overlaps the collider when Within(r), the test ShapesOverlap makes. The
// collider's object comes with its instance id and its distance from the query's centre as the query saw it
// (placed at the last step), so that callers ordering hits need not visit each object.

#include "platform/math/math.h"

namespace Platform {

class Collider;
class SceneObject;

struct SphereHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;     // the collider's
    float coreDistanceSquared = 0.0f;  // world units squared
    float coreRadius = 0.0f;           // world units: the collider's rounding (0 for a box)
    float objectDistanceSquared =
        0.0f;          // from the query's centre to `object`'s position at the last placement
    int objectId = 0;  // `object`'s instance id

    bool Within(float radius) const {
        const float reach = radius + coreRadius;
        return coreDistanceSquared <= reach * reach;
    }
};

}  // namespace Platform
