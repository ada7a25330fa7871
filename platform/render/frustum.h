#pragma once
// Six planes of a view volume, taken from a view-projection matrix (GL clip space), for culling boxes.

#include <array>

#include "platform/math/math.h"
#include "platform/render/bounds.h"

namespace Platform {

struct Frustum {
    std::array<Vector4, 6> planes{};  // xyz: inward unit normal, w: offset

    static Frustum FromMatrix(const Matrix4& viewProjection) {
        Frustum f;
        const Matrix4 m = glm::transpose(viewProjection);  // rows of the matrix as columns
        f.planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
        for (Vector4& p : f.planes) p /= glm::length(Vector3(p));
        return f;
    }
    bool Intersects(const Bounds& box) const {
        for (const Vector4& p : planes) {
            Vector3 n(p);
            Vector3 corner{n.x >= 0 ? box.max.x : box.min.x, n.y >= 0 ? box.max.y : box.min.y,
                           n.z >= 0 ? box.max.z : box.min.z};
            if (glm::dot(n, corner) + p.w < 0.0f) return false;
        }
        return true;
    }
};

}  // namespace Platform
