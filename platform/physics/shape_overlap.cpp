/*
 * Decides whether two placed primitives overlap, and measures how far a point is from a shape's
 * core. Spheres and capsules are treated as a point or segment with a radius, so their tests
 * compare a squared core distance with a squared radius and need no square root. ShapesOverlap
 * picks the test by kind: round against round, round against box in the box's own frame, or
 * separating axes for two boxes. Comparisons are inclusive throughout, which makes touching shapes
 * overlap.
 */
#include "platform/physics/shape_overlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Platform {

namespace {

// Squared distance from a point to a box given in its own frame (centred at the origin).
float SqDistancePointLocalBox(const Vector3& p, const Vector3& e) {
    // Only the part of each coordinate beyond its face counts, so a point inside gives 0. For p =
    // (0.8, 0.8, 0) and half extents 0.5 the sum is 0.09 + 0.09 = 0.18, so a sphere of radius 0.4
    // (0.16 squared) misses the corner.
    float sq = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::fabs(p[i]) - e[i];
        if (excess > 0.0f) sq += excess * excess;
    }
    return sq;
}

Vector3 ToLocal(const ShapePose& box, const Vector3& world) {
    // Rotation and translation keep lengths, so distances measured in the box's frame hold in the
    // world too.
    return glm::inverse(box.rotation) * (world - box.center);
}

// Closest points of two segments (the standard clamped solution), squared distance between them.
float SqDistanceSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    // Squared lengths at or below this count as a point, which keeps e and a from being divisors
    // near zero.
    constexpr float kEpsilon = 1e-12f;
    const Vector3 d1 = q1 - p1;
    const Vector3 d2 = q2 - p2;
    const Vector3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kEpsilon && e <= kEpsilon) {
        // Both are points.
    } else if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Nearly parallel segments have no single closest pair on their lines, so s = 0 is
            // taken and t is solved from it.
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves the second segment it is clamped and s must be solved again for that
            // end. With (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), s = 0.5 and t = -0.5; t becomes 0, s
            // = 2 / 4 = 0.5, and the squared distance is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vector3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(diff, diff);
}

// Squared distance from the segment p + t d (t in [0, 1]) to the box [-e, e]. The distance is convex in t and
// a plain quadratic between the parameters where the segment crosses a face plane, so the minimum is one of
// the per-interval vertices: exact, with no iteration.
float SqDistanceSegmentLocalBox(const Vector3& p, const Vector3& d, const Vector3& e) {
    // Room for both ends plus two face crossings on each of three axes, the most that can be
    // added.
    std::array<float, 8> cuts{};
    std::size_t n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this pair of faces never crosses them, and dividing by 0 must be
        // avoided.
        if (d[i] == 0.0f) continue;
        for (float face : {-e[i], e[i]}) {
            const float t = (face - p[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(n));
    float best = SqDistancePointLocalBox(p, e);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const float lo = cuts[k];
        const float hi = cuts[k + 1];
        if (hi <= lo) continue;
        // No face is crossed inside the interval, so the midpoint tells which side of each slab
        // the whole interval lies on.
        const float mid = 0.5f * (lo + hi);
        // On this interval each axis is below, inside or above its slab: sum the active squares.
        float qa = 0.0f;
        // The squared distance here is qa t² + 2 qb t + constant, lowest at t = -qb / qa. For p =
        // (0,2,0), d = (2,-2,0) and half extents 0.5, the interval 0.25 to 0.75 gives qa = 8 and
        // qb = -4, so t = 0.5: the point (1,1,0), squared distance 0.5.
        float qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = p[i] + d[i] * mid;
            if (x > e[i]) {
                qa += d[i] * d[i];
                qb += d[i] * (p[i] - e[i]);
            } else if (x < -e[i]) {
                qa += d[i] * d[i];
                qb += d[i] * (p[i] + e[i]);
            }
        }
        // With qa = 0 the distance is constant over the interval, so any t in it will do. Clamping
        // keeps the vertex where this quadratic is valid.
        float t = qa > 0.0f ? std::clamp(-qb / qa, lo, hi) : lo;
        best = std::min(best, SqDistancePointLocalBox(p + d * t, e));
        best = std::min(best, SqDistancePointLocalBox(p + d * hi, e));
    }
    return best;
}

// Separating-axis test of two oriented boxes: the 3 + 3 face normals and the 9 edge cross products.
bool BoxesOverlap(const ShapePose& a, const ShapePose& b) {
    constexpr float kEpsilon = 1e-6f;  // keeps near-parallel edge axes from producing false separations
    const glm::mat3 ra = glm::mat3_cast(a.rotation);
    const glm::mat3 rb = glm::mat3_cast(b.rotation);
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // r[i][j] is the cosine between axis i of a and axis j of b, and so expresses b's axes
            // in a's frame.
            r[i][j] = glm::dot(ra[i], rb[j]);
            absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
        }
    const Vector3 tw = b.center - a.center;
    const Vector3 t(glm::dot(tw, ra[0]), glm::dot(tw, ra[1]), glm::dot(tw, ra[2]));
    const Vector3& ea = a.halfExtents;
    const Vector3& eb = b.halfExtents;
    // On a's face normals a reaches its own half extent and b the sum of its projected ones. Unit
    // boxes 1.01 apart along x separate at once, since 1.01 exceeds 0.5 + 0.5.
    for (int i = 0; i < 3; ++i) {
        const float rA = ea[i];
        const float rB = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > rA + rB) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float rA = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rB = eb[j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > rA + rB) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // A cross product is perpendicular to both edges, so each box contributes only its
            // other two axes. The axis is not normalised; both sides of the comparison carry the
            // same scale.
            const float rA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > rA + rB) return false;
        }
    }
    return true;
}

bool RoundOverlapsBox(const ShapePose& round, const ShapePose& box) {
    Vector3 a;
    Vector3 b;
    round.Segment(a, b);
    // A sphere's segment has both ends at its centre, so one transformed point is enough for it.
    const Vector3 la = ToLocal(box, a);
    const float rr = round.radius * round.radius;
    if (round.kind == ShapeKind::Sphere) return SqDistancePointLocalBox(la, box.halfExtents) <= rr;
    const Vector3 lb = ToLocal(box, b);
    return SqDistanceSegmentLocalBox(la, lb - la, box.halfExtents) <= rr;
}

bool RoundsOverlap(const ShapePose& x, const ShapePose& y) {
    Vector3 xa;
    Vector3 xb;
    Vector3 ya;
    Vector3 yb;
    x.Segment(xa, xb);
    y.Segment(ya, yb);
    // Two rounded shapes meet when their cores are no further apart than the sum of the radii.
    const float r = x.radius + y.radius;
    if (x.kind == ShapeKind::Sphere && y.kind == ShapeKind::Sphere) {
        const Vector3 d = xa - ya;
        return glm::dot(d, d) <= r * r;
    }
    if (x.kind == ShapeKind::Sphere) return SqDistancePointSegment(xa, ya, yb) <= r * r;
    if (y.kind == ShapeKind::Sphere) return SqDistancePointSegment(ya, xa, xb) <= r * r;
    return SqDistanceSegmentSegment(xa, xb, ya, yb) <= r * r;
}

}  // namespace

float SqDistanceToCore(const Vector3& point, const ShapePose& shape) {
    if (shape.kind == ShapeKind::Box)
        return SqDistancePointLocalBox(ToLocal(shape, point), shape.halfExtents);
    if (shape.kind == ShapeKind::Sphere) {
        const Vector3 d = point - shape.center;
        return glm::dot(d, d);
    }
    Vector3 a;
    Vector3 b;
    shape.Segment(a, b);
    return SqDistancePointSegment(point, a, b);
}

ShapePose ShapePose::Sphere(const Vector3& center, float radius) {
    ShapePose s;
    s.SetSphere(center, radius);
    return s;
}

ShapePose ShapePose::Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) {
    ShapePose s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.rotation = rotation;
    s.halfExtents = halfExtents;
    return s;
}

ShapePose ShapePose::Capsule(const Vector3& center, const Quaternion& rotation, float radius,
                             float halfSegment, int axis) {
    ShapePose s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.rotation = rotation;
    s.radius = radius;
    s.halfSegment = halfSegment;
    // Segment indexes a vector with this, so it must stay within 0 to 2.
    s.axis = std::clamp(axis, 0, 2);
    return s;
}

void ShapePose::Segment(Vector3& a, Vector3& b) const {
    // A capsule without length is handled as a sphere: both ends are the centre.
    if (kind != ShapeKind::Capsule || halfSegment <= 0.0f) {
        a = b = center;
        return;
    }
    Vector3 local(0.0f);
    local[axis] = halfSegment;
    const Vector3 offset = rotation * local;
    a = center - offset;
    b = center + offset;
}

void ShapePose::Bounds(Vector3& min, Vector3& max) const {
    if (kind == ShapeKind::Box) {
        const glm::mat3 m = glm::mat3_cast(rotation);
        Vector3 reach(0.0f);
        // Each box axis adds its absolute world components times its half extent. A unit box yawed
        // by 45 degrees reaches 0.5 * 0.7071 * 2 = 0.7071 along x and z.
        for (int i = 0; i < 3; ++i) reach += glm::abs(m[i]) * halfExtents[i];
        min = center - reach;
        max = center + reach;
        return;
    }
    Vector3 a;
    Vector3 b;
    Segment(a, b);
    min = glm::min(a, b) - Vector3(radius);
    max = glm::max(a, b) + Vector3(radius);
}

bool ShapesOverlap(const ShapePose& a, const ShapePose& b) {
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {  // the common sensor case
        const Vector3 d = a.center - b.center;
        const float r = a.radius + b.radius;
        return glm::dot(d, d) <= r * r;
    }
    const bool aBox = a.kind == ShapeKind::Box;
    const bool bBox = b.kind == ShapeKind::Box;
    if (aBox && bBox) return BoxesOverlap(a, b);
    // The round shape goes first in RoundOverlapsBox; swapping is harmless because overlap is
    // symmetric.
    if (aBox) return RoundOverlapsBox(b, a);
    if (bBox) return RoundOverlapsBox(a, b);
    return RoundsOverlap(a, b);
}

}  // namespace Platform
