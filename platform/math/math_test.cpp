/*
 * Checks the rotation helpers mostly by turning unit axes and comparing where they land, which
 * tests the axis conventions and not just the quaternion components. Degenerate inputs (a zero
 * forward, a direction along the normal) are covered too.
 */
#include "platform/math/math.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerRoundTripsAndRotatesAxesAsDocumented) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 45}, {10, 200, 300}, {45, 45, 45}};
    for (const Vector3& euler : cases) {
        const Quaternion q = Math::Euler(euler);
        // Compares orientations, not angle triples, because different triples can describe one
        // rotation.
        EXPECT_LT(Math::Angle(Math::Euler(Math::EulerAngles(q)), q), 0.01f) << euler.x << "," << euler.y;
    }
    ExpectNear(Math::Euler({0, 90, 0}) * Vector3(0, 0, 1), {1, 0, 0});   // yaw right turns forward to +X
    ExpectNear(Math::Euler({90, 0, 0}) * Vector3(0, 0, 1), {0, -1, 0});  // pitch down
    ExpectNear(Math::EulerAngles(Math::Euler({0, -90, 0})), {0, 270, 0});
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
    // Straight up is parallel to the default up and takes the fallback right vector; the last
    // entry is only nearly parallel and still uses the ordinary cross product.
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0.001f}};
    for (const Vector3& dir : dirs) {
        const Quaternion q = Math::LookRotation(dir);
        ExpectNear(q * Vector3(0, 0, 1), glm::normalize(dir));
        // Looking straight up or down leaves +Y horizontal, so the upward lean is checked only for
        // flatter directions.
        if (std::abs(dir.y) < 0.5f) {
            EXPECT_GT((q * Vector3(0, 1, 0)).y, 0.0f);
        }
    }
    EXPECT_EQ(Math::LookRotation(Vector3(0)), Quaternion(1, 0, 0, 0));
}

// Units turn about the vertical only: a target above or below tilts nothing, one straight overhead leaves the
// facing as it was.
TEST(Math, LookRotationOnPlaneTurnsAboutTheNormalOnly) {
    Quaternion q(1, 0, 0, 0);
    // The height of 5 must drop out, leaving (3, 0, 0), which faces +X.
    ASSERT_TRUE(Math::LookRotationOnPlane({3, 5, 0}, {0, 1, 0}, q));
    ExpectNear(q * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(q * Vector3(0, 1, 0), {0, 1, 0});
    const Quaternion before = q;
    // Nothing is left of this direction once flattened, so the call must refuse and keep the
    // earlier facing.
    EXPECT_FALSE(Math::LookRotationOnPlane({0, -2, 0}, {0, 1, 0}, q));
    EXPECT_EQ(q, before);
}

}  // namespace
}  // namespace Platform
