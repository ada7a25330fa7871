#include "platform/physics/shape_overlap.h"

#include <gtest/gtest.h>

#include "platform/physics/sphere_hit.h"

namespace Platform {
namespace {

const Quaternion kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
const Quaternion kYaw45 = Math::Euler(Vector3(0.0f, 45.0f, 0.0f));
const Quaternion kRoll90 = Math::Euler(Vector3(0.0f, 0.0f, 90.0f));  // turns local y onto world -x
const Quaternion kRoll45 = glm::angleAxis(glm::radians(45.0f), Vector3(0, 0, 1));  // local y onto (-1, 1, 0)

ShapePose UnitBox(const Vector3& center, const Quaternion& rotation = kIdentity) {
    return ShapePose::Box(center, rotation, Vector3(0.5f));
}

struct Case {
    const char* name;
    ShapePose a;
    ShapePose b;
    bool overlap;
};

// Each pair of kinds, just touching / just apart, with rotations where an axis-aligned test would get it
// wrong.
TEST(ShapeOverlap, PairsOfEveryKind) {
    const Case cases[] = {
        {"spheres touching", ShapePose::Sphere({0, 0, 0}, 1), ShapePose::Sphere({2, 0, 0}, 1), true},
        {"spheres apart", ShapePose::Sphere({0, 0, 0}, 1), ShapePose::Sphere({2.01f, 0, 0}, 1), false},
        {"sphere at capsule side", ShapePose::Sphere({0.9f, 0.8f, 0}, 0.5f),
         ShapePose::Capsule({0, 0, 0}, kIdentity, 0.5f, 1.0f), true},
        {"sphere beyond capsule cap", ShapePose::Sphere({0, 2.05f, 0}, 0.5f),
         ShapePose::Capsule({0, 0, 0}, kIdentity, 0.5f, 1.0f), false},
        {"capsules crossing", ShapePose::Capsule({0, 0, 0}, kIdentity, 0.1f, 1.0f),
         ShapePose::Capsule({0, 0, 0}, kRoll90, 0.1f, 1.0f), true},
        {"parallel capsules apart", ShapePose::Capsule({0, 0, 0}, kIdentity, 0.5f, 1.0f),
         ShapePose::Capsule({1.05f, 0, 0}, kIdentity, 0.5f, 1.0f), false},
        {"sphere near box corner", ShapePose::Sphere({0.8f, 0.8f, 0}, 0.4f), UnitBox({0, 0, 0}), false},
        {"sphere on box face", ShapePose::Sphere({0.85f, 0, 0}, 0.4f), UnitBox({0, 0, 0}), true},
        {"sphere inside box", ShapePose::Sphere({0.1f, 0, 0}, 0.1f), UnitBox({0, 0, 0}), true},
        // The capsule's ends lie outside the box but its segment passes through it.
        {"capsule through box", ShapePose::Capsule({0, 0, 0}, kRoll90, 0.1f, 3.0f), UnitBox({0, 0, 0}), true},
        {"capsule along box edge, apart", ShapePose::Capsule({0.75f, 0, 0.75f}, kIdentity, 0.3f, 2.0f),
         UnitBox({0, 0, 0}), false},
        {"capsule along box edge, touching", ShapePose::Capsule({0.7f, 0, 0.7f}, kIdentity, 0.3f, 2.0f),
         UnitBox({0, 0, 0}), true},
        // Both ends are far from the box; the middle of the segment passes 0.28 from its edge.
        {"capsule across box edge, touching", ShapePose::Capsule({0.7f, 0.7f, 0}, kRoll45, 0.35f, 1.0f),
         UnitBox({0, 0, 0}), true},
        {"capsule across box edge, apart", ShapePose::Capsule({0.8f, 0.8f, 0}, kRoll45, 0.35f, 1.0f),
         UnitBox({0, 0, 0}), false},
        {"boxes face to face", UnitBox({0, 0, 0}), UnitBox({1.0f, 0, 0}), true},
        {"boxes apart", UnitBox({0, 0, 0}), UnitBox({1.01f, 0, 0}), false},
        // Turned 45 degrees, the second box reaches 0.707 towards the first: an axis-aligned test says no.
        {"turned box corner in", UnitBox({0, 0, 0}), UnitBox({1.2f, 0, 0}, kYaw45), true},
        {"turned box corner out", UnitBox({0, 0, 0}), UnitBox({1.22f, 0, 0}, kYaw45), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
        if (c.a.kind != ShapeKind::Sphere) continue;
        // Sphere queries decide from the distance to the core: the same answer, touching included.
        const SphereHit hit{nullptr, nullptr, SqDistanceToCore(c.a.center, c.b), CoreRadius(c.b)};
        EXPECT_EQ(hit.Within(c.a.radius), c.overlap) << c.name << " (sphere query)";
    }
}

// Two boxes whose ridges cross with a small gap, the whole set turned off the axes: their bounds overlap and
// no face normal separates them, only the cross product of the two ridges does.
TEST(ShapeOverlap, BoxesSeparatedOnlyByAnEdgeAxis) {
    const Quaternion turn = Math::Euler(Vector3(20.0f, 30.0f, 10.0f));
    const auto pair = [&](float gap) {
        const ShapePose a = UnitBox({0, 0, 0}, turn * kRoll45);
        const ShapePose b = UnitBox(turn * Vector3(0, 1.41421f + gap, 0),
                                    turn * glm::angleAxis(glm::radians(45.0f), Vector3(1, 0, 0)));
        return std::pair{a, b};
    };
    const auto [a, b] = pair(0.05f);
    Vector3 aMin;
    Vector3 aMax;
    Vector3 bMin;
    Vector3 bMax;
    a.Bounds(aMin, aMax);
    b.Bounds(bMin, bMax);
    ASSERT_TRUE(glm::all(glm::lessThanEqual(bMin, aMax)) && glm::all(glm::lessThanEqual(aMin, bMax)));
    EXPECT_FALSE(ShapesOverlap(a, b));
    const auto [c, d] = pair(-0.05f);
    EXPECT_TRUE(ShapesOverlap(c, d));
}

TEST(ShapeOverlap, BoundsCoverTurnedShapes) {
    Vector3 min;
    Vector3 max;
    UnitBox({1, 0, 0}, kYaw45).Bounds(min, max);
    EXPECT_NEAR(max.x, 1.0f + 0.7071f, 1e-3f);
    EXPECT_NEAR(min.z, -0.7071f, 1e-3f);
    EXPECT_NEAR(max.y, 0.5f, 1e-5f);
    ShapePose::Capsule({0, 0, 0}, kRoll90, 0.25f, 1.0f).Bounds(min, max);
    EXPECT_NEAR(max.x, 1.25f, 1e-5f);
    EXPECT_NEAR(max.y, 0.25f, 1e-5f);
}

}  // namespace
}  // namespace Platform
