/*
 * Runs a bolt between two objects in an engine stepped by fixed frames, and checks when bolts
 * appear, how the line follows its ends and how the strip faces a camera. The Strike fixture sets
 * an interval of 4 frames and a lifetime of 8, and the expected counts below follow from those two
 * numbers. Most checks use manual mode, where Trigger decides when the bolt changes shape.
 */
#include "platform/fx/lightning_bolt.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/components/engine_components.h"
#include "platform/scene/engine.h"

namespace Platform {
namespace {

// A power of two, so repeated sums are exact and a bolt's age meets its lifetime on a precise
// frame.
constexpr float Frame = 1.0f / 64.0f;  // seconds

struct Strike {
    Engine engine;
    SceneObject* from = nullptr;
    SceneObject* to = nullptr;
    LightningBolt* bolt = nullptr;

    explicit Strike(bool manual) {
        RegisterEngineComponents();
        from = engine.CreateObject("posFire");
        to = engine.CreateObject("target");
        to->GetTransform()->SetPosition({8, 0, 0});
        SceneObject* object = engine.CreateObject("lightning");
        // The object is inactive while the fields are filled in, so they hold their test values
        // when it is activated.
        object->SetActive(false);
        bolt = object->AddComponent<LightningBolt>();
        bolt->source = from;
        bolt->destination = to;
        bolt->manualMode = manual;
        bolt->regenerateInterval = 4 * Frame;
        bolt->lifetime = 8 * Frame;
        bolt->jaggedness = 0.2f;
        bolt->autoRandomSeed = false;
        object->SetActive(true);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(Frame);
    }
    // Points() views the bolt's own storage, which later frames overwrite; a copy keeps the
    // earlier shape for comparison.
    std::vector<Vector3> Copy() const { return {bolt->Points().begin(), bolt->Points().end()}; }
};

TEST(LightningBolt, ManualModeMakesBoltsOnlyWhenTriggered) {
    Strike strike(true);
    strike.Frames(20);
    EXPECT_EQ(strike.bolt->BoltCount(), 0u);
    EXPECT_FALSE(strike.bolt->IsVisible());

    strike.bolt->Trigger();
    const std::vector<Vector3> first = strike.Copy();
    // After 7 frames the age is still below the lifetime of 8. One more makes them equal, and
    // IsVisible() needs a strictly smaller age.
    strike.Frames(7);
    EXPECT_EQ(strike.bolt->BoltCount(), 1u) << "no regeneration in manual mode";
    EXPECT_EQ(strike.Copy(), first);
    EXPECT_TRUE(strike.bolt->IsVisible());
    strike.Frames(1);
    EXPECT_FALSE(strike.bolt->IsVisible()) << "gone after its lifetime";

    strike.bolt->manualMode = false;  // bolts at once, then every interval
    // Leaving manual mode strikes on the next step, which makes bolt 2. The 8 frames after it span
    // two intervals of 4, which make bolts 3 and 4.
    strike.Frames(1);
    EXPECT_EQ(strike.bolt->BoltCount(), 2u);
    EXPECT_NE(strike.Copy(), first);
    strike.Frames(8);
    EXPECT_EQ(strike.bolt->BoltCount(), 4u);

    strike.bolt->manualMode = true;
    strike.Frames(16);
    EXPECT_EQ(strike.bolt->BoltCount(), 4u);
    EXPECT_FALSE(strike.bolt->IsVisible());
}

TEST(LightningBolt, JaggedLineBetweenTheEndsFollowsThem) {
    Strike strike(true);
    strike.bolt->generations = 4;
    strike.bolt->Trigger();
    const std::span<const Vector3> points = strike.bolt->Points();
    ASSERT_EQ(points.size(), 17u);
    EXPECT_EQ(points.front(), Vector3(0, 0, 0));
    EXPECT_EQ(points.back(), Vector3(8, 0, 0));
    float widest = 0.0f;
    for (const Vector3& p : points) widest = std::max(widest, glm::length(Vector3(0, p.y, p.z)));
    // The upper bound is 3.2 units. Over four generations the largest possible shifts are about
    // 1.6, 0.86, 0.46 and 0.25, or 3.18 together.
    EXPECT_GT(widest, 0.05f) << "jagged, not straight";
    // Each generation moves a midpoint at most 0.2 of a segment that is at most (1 + 0.2)^k times the first.
    EXPECT_LT(widest, 0.2f * 8.0f * 2.0f);

    // The last point has no offset from the line, so it lands on the moved object, and no new bolt
    // is made for it.
    strike.to->GetTransform()->SetPosition({0, 0, 8});
    strike.Frames(1);
    EXPECT_EQ(strike.bolt->Points().back(), Vector3(0, 0, 8));
    EXPECT_EQ(strike.bolt->BoltCount(), 1u);

    strike.engine.DestroyImmediate(strike.to);
    strike.Frames(1);
    EXPECT_TRUE(strike.bolt->Points().empty()) << "the bolt goes with its destination";
}

TEST(LightningBolt, StripFacesTheCamera) {
    Strike strike(true);
    strike.bolt->width = 0.5f;
    strike.bolt->Trigger();
    // Well off the bolt's line, so the strip always has a direction across the line of sight.
    const Vector3 camera(3, 6, -10);
    std::vector<StripVertex> strip;
    ASSERT_TRUE(strike.bolt->BuildStrip(camera, strip));
    const std::span<const Vector3> points = strike.bolt->Points();
    ASSERT_EQ(strip.size(), 2 * points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 left = strip[2 * i].position;
        const Vector3 right = strip[2 * i + 1].position;
        const Vector3 across = right - left;
        const Vector3 along = points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1];
        EXPECT_NEAR(glm::length(across), 0.5f, 1e-4f);
        EXPECT_LT(glm::distance((left + right) * 0.5f, points[i]), 1e-4f);
        // Across the bolt and across the line of sight: the strip's normal points at the camera.
        EXPECT_NEAR(glm::dot(glm::normalize(across), glm::normalize(along)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(glm::normalize(across), glm::normalize(camera - points[i])), 0.0f, 1e-4f);
        const Vector3 normal = glm::normalize(glm::cross(along, across));
        // The normal's sign depends on the winding, hence the absolute value; above 0.5 means
        // within 60 degrees of the line of sight.
        EXPECT_GT(std::abs(glm::dot(normal, glm::normalize(camera - points[i]))), 0.5f);
        EXPECT_FLOAT_EQ(strip[2 * i].uv.x, static_cast<float>(i) / static_cast<float>(points.size() - 1));
    }

    // Clearing and refilling to the same size needs no new allocation, so the address must not
    // change.
    const StripVertex* storage = strip.data();
    strike.Frames(1);
    ASSERT_TRUE(strike.bolt->BuildStrip(camera, strip));
    EXPECT_EQ(strip.data(), storage) << "the output vector is reused";
    // One frame of a lifetime of 8 leaves an alpha of 0.875.
    EXPECT_LT(strip[0].color.a, 1.0f) << "fading with age";

    strike.Frames(8);
    EXPECT_FALSE(strike.bolt->BuildStrip(camera, strip));
    EXPECT_TRUE(strip.empty());
}

}  // namespace
}  // namespace Platform
