/*
 * Pins the values of the shared vector and colour constants and checks the vector arithmetic on
 * numbers that can be worked out by hand. The colour checks rebuild the expected value from bytes
 * or compare two entries with each other, so an edit to a pinned entry has to be made here as
 * well.
 */
#include <gtest/gtest.h>

#include "core/utils/color_utils.h"
#include "core/utils/vector2_utils.h"
#include "core/utils/vector3_utils.h"

namespace Nimbra::Core::Runtime::Utils {
namespace {

using Platform::Color;
using Platform::Vector3;

TEST(Vector3UtilsTest, DistanceAndUnclampedLerp) {
    // The squares 1 + 4 + 4 sum to 9, whose root is 3; the swapped call shows that direction does
    // not matter.
    EXPECT_FLOAT_EQ(Vector3Utils::FastDistance(Vector3(0, 0, 0), Vector3(1, 2, 2)), 3.0f);
    EXPECT_FLOAT_EQ(Vector3Utils::FastDistance(Vector3(1, 2, 2), Vector3(0, 0, 0)), 3.0f);
    // Starts at a value neither call should give, so a FastLerp that left it unwritten would fail
    // the first check.
    Vector3 result(9.0f);
    Vector3Utils::FastLerp(Vector3(0, 0, 0), Vector3(10, 0, 0), 1.5f, result);
    EXPECT_EQ(result, Vector3(15, 0, 0));
    // A factor of -0.5 steps back before the start: 2 + (4 - 2) * -0.5 = 1.
    Vector3Utils::FastLerp(Vector3(2, 4, 6), Vector3(4, 8, 12), -0.5f, result);
    EXPECT_EQ(result, Vector3(1, 2, 3));
}

TEST(Vector3UtilsTest, ScalesKeepZAtOne) {
    EXPECT_EQ(Vector3Utils::ZeroP1, Vector3(0.1f, 0.1f, 1.0f));
    EXPECT_EQ(Vector3Utils::OneP5, Vector3(1.5f, 1.5f, 1.0f));
    EXPECT_EQ(Vector3Utils::TwoP2, Vector3(2.2f, 2.2f, 1.0f));
    EXPECT_EQ(Vector3Utils::OneYP8, Vector3(1.0f, 1.8f, 1.0f));
    EXPECT_EQ(Vector3Utils::Two, Vector3(2.0f));
    EXPECT_EQ(Vector3Utils::OneY, Vector3(0, 1, 0));
    EXPECT_EQ(Vector3Utils::P360, Vector3(0, 0, 360));
    EXPECT_EQ(Vector2Utils::Zero, Platform::Vector2(0, 0));
}

// Repeats the arithmetic of the palette's helper, which is private, so both sides round alike.
Color Bytes(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

TEST(ColorUtilsTest, FixedEntries) {
    EXPECT_EQ(ColorUtils::Yellow, Bytes(255, 235, 4, 255));
    EXPECT_EQ(ColorUtils::Red, Bytes(255, 0, 0, 255));
    EXPECT_EQ(ColorUtils::RedLucky, ColorUtils::Red);
    EXPECT_EQ(ColorUtils::Faded, (Color{1, 1, 1, 0}));
    EXPECT_EQ(ColorUtils::Shown2, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(ColorUtils::UIBg, (Color{0, 0, 0, 0.8f}));
    EXPECT_EQ(ColorUtils::ColorRainStart, Bytes(45, 193, 179, 78));
    EXPECT_EQ(ColorUtils::ColorRainEnd, Bytes(37, 173, 221, 78));
    EXPECT_EQ(ColorUtils::CloudLock, ColorUtils::CloudButFloor);
    EXPECT_EQ(ColorUtils::BannerBottomLose, Bytes(60, 60, 60, 255));
    EXPECT_EQ(ColorUtils::BannerTopLose, ColorUtils::BannerBottomLose);
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Utils
