#pragma once
// A point found on the navmesh by NavMesh::SamplePosition.

#include "platform/math/math.h"

namespace Platform {

struct NavHit {
    Vector3 position{0.0f};  // world, on the mesh
    float distance = 0.0f;   // world units from the sampled point
};

}  // namespace Platform
