/*
 * Turns a path's status into text and measures the path by summing its straight segments.
 */
#include "platform/nav/nav_path.h"

namespace Platform {

const char* ToString(NavPathStatus status) {
    switch (status) {
        case NavPathStatus::Complete:
            return "Complete";
        case NavPathStatus::Partial:
            return "Partial";
        case NavPathStatus::Invalid:
            return "Invalid";
    }
    return "?";
}

float NavPath::Length() const {
    float length = 0.0f;
    // Starts at the second corner, so empty and one-corner paths measure 0; (0,0,0), (3,0,0),
    // (3,0,4) gives 3 + 4 = 7.
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
    return length;
}

}  // namespace Platform
