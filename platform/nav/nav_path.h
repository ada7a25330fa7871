#pragma once
// The result of a path query: its corners from start to end and how far it gets.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace Platform {

enum class NavPathStatus : std::uint8_t {
    Complete,  // reaches the requested end
    Partial,   // ends at the nearest point it can reach (the end is off the mesh or walled off)
    Invalid,   // no path: no navmesh, or the start is not on it
};

const char* ToString(NavPathStatus status);

struct NavPath {
    std::vector<Vector3> corners;  // world points, start first; empty when invalid
    NavPathStatus status = NavPathStatus::Invalid;

    float Length() const;  // world units along the corners
};

}  // namespace Platform
