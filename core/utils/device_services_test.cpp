/*
 * Checks the device helpers without a device. The bridge tests install a recorder in place of
 * Java, run the vibration and metrics code, and compare the recorded calls, in order, with the
 * expected journal. The desktop test runs the same code with no Java behind it, and the last test
 * feeds made-up screen sizes to DeviceUtils. The bridge, the metrics and the screen are static
 * state shared by the tests, so each test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/utils/device_utils.h"
#include "core/utils/display_metrics_android.h"
#include "core/utils/vibration_utils.h"
#include "platform/device/recording_java_bridge.h"
#include "platform/device/screen.h"

namespace Nimbra::Core::Runtime::Utils {
namespace {

using Platform::JavaBridge;
using Platform::JavaType;
using Platform::JavaValue;
using Platform::RecordingJavaBridge;
using Platform::Screen;

// Installs a recording bridge for the test and puts the desktop one back after.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { JavaBridge::Install(&bridge); }
    void TearDown() override {
        // The desktop bridge has to be back before the two SetUp calls, since
        // DisplayMetricsAndroid::SetUp reads from the current bridge and remembers its address. In
        // the other order it would keep the address of a member that is about to be destroyed.
        JavaBridge::Install(nullptr);
        VibrationUtils::SetUp();
        DisplayMetricsAndroid::SetUp();
    }
    RecordingJavaBridge bridge;
};

TEST_F(BridgeTest, VibratorCallsGoToTheVibratorService) {
    VibrationUtils::SetUp();
    EXPECT_TRUE(VibrationUtils::HasVibrator());
    EXPECT_TRUE(VibrationUtils::isAndroid());
    VibrationUtils::Vibrate();
    // The explicit 64-bit type selects the overload that takes a duration, which the journal shows
    // as a Java long.
    VibrationUtils::Vibrate(std::int64_t{250});
    // Android reads a pattern as alternating pauses and pulses in milliseconds: start at once,
    // buzz 100, rest 50, buzz 200. The -1 passed with it means no repeat.
    const std::array<std::int64_t, 4> pattern{0, 100, 50, 200};
    VibrationUtils::Vibrate(pattern, -1);
    VibrationUtils::Cancel();
    // The service is looked up once as #3 and reused by each later call. HasVibrator and isAndroid
    // leave no line, so they answer without calling Java.
    EXPECT_EQ(bridge.Journal(),
              (std::vector<std::string>{
                  "FindClass com.trailblade.platform.PlayerActivity => #1",
                  "GetStaticField #1 currentActivity : android.app.Activity => #2",
                  "CallMethod #2 getSystemService(text \"vibrator\") -> java.lang.Object => #3",
                  "CallMethod #3 vibrate() -> void",
                  "CallMethod #3 vibrate(long 250) -> void",
                  "CallMethod #3 vibrate(long[] {0, 100, 50, 200}, int -1) -> void",
                  "CallMethod #3 cancel() -> void",
              }));
}

TEST_F(BridgeTest, MetricsAreReadOnceAndEveryHandleIsReleased) {
    // Fills both number members from one double, the integer one truncated; the code under test
    // reads the member that matches the type it asked for.
    auto number = [](JavaType::Kind kind, double v) {
        JavaValue value;
        value.kind = kind;
        value.intValue = static_cast<std::int32_t>(v);
        value.floatValue = static_cast<float>(v);
        return value;
    };
    // Each field gets its own value, so two fields swapped in the reader would show up. The
    // fractions are exact in a float.
    bridge.SetField("density", number(JavaType::Kind::Float, 1.5));
    bridge.SetField("densityDpi", number(JavaType::Kind::Int, 240));
    bridge.SetField("heightPixels", number(JavaType::Kind::Int, 1920));
    bridge.SetField("widthPixels", number(JavaType::Kind::Int, 1200));
    bridge.SetField("scaledDensity", number(JavaType::Kind::Float, 1.75));
    bridge.SetField("xdpi", number(JavaType::Kind::Float, 239.5));
    bridge.SetField("ydpi", number(JavaType::Kind::Float, 240.5));
    DisplayMetricsAndroid::SetUp();
    // The order matters here: getMetrics has to come before the first GetField, because that call
    // fills object #3. The six handles are then released, newest first.
    EXPECT_EQ(bridge.Journal(), (std::vector<std::string>{
                                    "FindClass com.trailblade.platform.PlayerActivity => #1",
                                    "FindClass android.util.DisplayMetrics => #2",
                                    "NewObject #2() => #3",
                                    "GetStaticField #1 currentActivity : android.app.Activity => #4",
                                    "CallMethod #4 getWindowManager() -> android.view.WindowManager => #5",
                                    "CallMethod #5 getDefaultDisplay() -> android.view.Display => #6",
                                    "CallMethod #6 getMetrics(android.util.DisplayMetrics #3) -> void",
                                    "GetField #3 density : float",
                                    "GetField #3 densityDpi : int",
                                    "GetField #3 heightPixels : int",
                                    "GetField #3 widthPixels : int",
                                    "GetField #3 scaledDensity : float",
                                    "GetField #3 xdpi : float",
                                    "GetField #3 ydpi : float",
                                    "Release #6",
                                    "Release #5",
                                    "Release #4",
                                    "Release #3",
                                    "Release #2",
                                    "Release #1",
                                }));
    EXPECT_TRUE(bridge.Outstanding().empty());
    EXPECT_FLOAT_EQ(DisplayMetricsAndroid::Density(), 1.5f);
    EXPECT_EQ(DisplayMetricsAndroid::DensityDPI(), 240);
    EXPECT_EQ(DisplayMetricsAndroid::WidthPixels(), 1200);
    EXPECT_EQ(DisplayMetricsAndroid::HeightPixels(), 1920);
    EXPECT_FLOAT_EQ(DisplayMetricsAndroid::ScaledDensity(), 1.75f);
    EXPECT_FLOAT_EQ(DisplayMetricsAndroid::XDPI(), 239.5f);
    EXPECT_FLOAT_EQ(DisplayMetricsAndroid::YDPI(), 240.5f);
    // 1200 x 1920 at 240 dots per inch: a 9.43-inch diagonal.
    EXPECT_TRUE(DisplayMetricsAndroid::IsTablet());
    // The setter changes only the stored density, so the 2264-pixel diagonal is now divided by 480
    // and falls below the 6.6-inch limit.
    DisplayMetricsAndroid::SetDensityDPI(480);  // 4.72 inches
    EXPECT_FALSE(DisplayMetricsAndroid::IsTablet());
    const std::size_t calls = bridge.Calls().size();
    DisplayMetricsAndroid::WidthPixels();
    EXPECT_EQ(bridge.Calls().size(), calls);  // no second read
}

// Uses no fixture, so it runs on the desktop bridge that BridgeTest puts back. The explicit SetUp
// calls make it independent of which test ran before.
TEST(DeviceServicesDesktop, NothingReachesJavaAndTheMetricsAreZero) {
    VibrationUtils::SetUp();
    DisplayMetricsAndroid::SetUp();
    EXPECT_FALSE(VibrationUtils::HasVibrator());
    EXPECT_FALSE(VibrationUtils::isAndroid());
    VibrationUtils::Vibrate(std::int64_t{100});  // does nothing, and does not crash
    EXPECT_EQ(DisplayMetricsAndroid::WidthPixels(), 0);
    EXPECT_EQ(DisplayMetricsAndroid::DensityDPI(), 0);
    EXPECT_FLOAT_EQ(DisplayMetricsAndroid::Density(), 0.0f);
    EXPECT_FALSE(DisplayMetricsAndroid::IsTablet());
}

// One screen to simulate, with the diagonal and the device type expected for it.
struct ScreenCase {
    int width, height;
    float dpi;
    float inches;
    DeviceType type;
};

TEST(DeviceUtilsTest, TabletNeedsBothASquarishScreenAndALargeDiagonal) {
    // Chosen so that 1080 x 1920, about 2203 pixels across, measures exactly 7 inches. That passes
    // the 6.5-inch limit, but the 1.78 aspect still makes it a phone. The 1200 x 1600 case is the
    // reverse: aspect 1.33, but only 5 inches.
    const float sevenInchDpi = std::sqrt(1080.0f * 1080.0f + 1920.0f * 1920.0f) / 7.0f;
    const ScreenCase cases[] = {
        {1080, 1920, 480.0f, 4.59f, DeviceType::Phone},      {1536, 2048, 264.0f, 9.70f, DeviceType::Tablet},
        {2048, 1536, 264.0f, 9.70f, DeviceType::Tablet},  // landscape
        {1080, 1920, sevenInchDpi, 7.0f, DeviceType::Phone}, {1200, 1600, 400.0f, 5.0f, DeviceType::Phone},
        {1080, 1920, 0.0f, 0.0f, DeviceType::Phone},  // density unknown
    };
    for (const ScreenCase& c : cases) {
        Screen::SetSize(c.width, c.height);
        Screen::SetDpi(c.dpi);
        // The tolerance covers the table's diagonals, which are rounded to two decimals.
        EXPECT_NEAR(DeviceUtils::DeviceDiagonalSizeInInches(), c.inches, 0.01f) << c.width << "x" << c.height;
        EXPECT_EQ(DeviceUtils::GetDeviceType(), c.type) << c.width << "x" << c.height;
    }
    // Reached even after a failed check, since EXPECT macros do not end the test.
    Screen::Reset();
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Utils
