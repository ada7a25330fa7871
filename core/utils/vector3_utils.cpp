/*
 * Computes distance and linear interpolation component by component, with no shared state.
 */
#include "core/utils/vector3_utils.h"

#include <cmath>

namespace Nimbra::Core::Runtime::Utils {

float Vector3Utils::FastDistance(const Vector3& start, const Vector3& end) {
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    const float dz = end.z - start.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Each component is read before it is written, so result may be the same object as start or end.
void Vector3Utils::FastLerp(const Vector3& start, const Vector3& end, float percent, Vector3& result) {
    result.x = start.x + (end.x - start.x) * percent;
    result.y = start.y + (end.y - start.y) * percent;
    result.z = start.z + (end.z - start.z) * percent;
}

}  // namespace Nimbra::Core::Runtime::Utils
