#pragma once
// An axis-aligned box, the culling volume of meshes.

#include <algorithm>

#include "platform/math/math.h"

namespace Platform {

struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};

    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Extents() const { return (max - min) * 0.5f; }  // half sizes
    void Encapsulate(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // The box around this one after `matrix` (an affine transform).
    Bounds Transformed(const Matrix4& matrix) const {
        Vector3 center = Vector3(matrix * Vector4(Center(), 1.0f));
        Vector3 e = Extents();
        Vector3 extents{0.0f};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) extents[row] += std::abs(matrix[col][row]) * e[col];
        return {center - extents, center + extents};
    }
};

}  // namespace Platform
