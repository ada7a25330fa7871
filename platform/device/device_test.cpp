/*
 * Tests the recording Java bridge, the switch between the desktop bridge and an installed one, and
 * the screen size. The recording tests make a run of calls and compare the whole journal, so a
 * change in order, handle numbers or text format fails them. The bridge and screen tests work on
 * static state and put it back before they end.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/device/desktop_java_bridge.h"
#include "platform/device/recording_java_bridge.h"
#include "platform/device/screen.h"

namespace Platform {
namespace {

// The display-metrics walk an Android build makes: every kind of call, an object argument, handles released.
TEST(RecordingJavaBridge, RecordsCallsInOrderAndAnswersScriptedValues) {
    RecordingJavaBridge bridge;
    JavaValue dpi;
    dpi.kind = JavaType::Kind::Int;
    dpi.intValue = 480;
    // Scripted by field name alone, so the read further down gets 480 whichever object it is made
    // on.
    bridge.SetField("densityDpi", dpi);

    JavaObject player = bridge.FindClass("com.example.Player");
    JavaObject metricsClass = bridge.FindClass("android.util.DisplayMetrics");
    JavaObject metrics = bridge.NewObject(metricsClass, {});
    // Nobody scripted this field, but its declared type is an object, so the bridge hands out a
    // fresh handle that later calls can use.
    JavaObject activity =
        bridge.GetStaticField(player, "currentActivity", JavaType::Object("android.app.Activity")).object;
    JavaObject manager =
        bridge.CallMethod(activity, "getWindowManager", JavaType::Object("android.view.WindowManager"), {})
            .object;
    // The array is named because the call takes a span, which only views its elements.
    const std::array<JavaArg, 1> target{JavaArg::Object(metrics, "android.util.DisplayMetrics")};
    bridge.CallMethod(manager, "getMetrics", JavaType::Void(), target);
    EXPECT_EQ(bridge.GetField(metrics, "densityDpi", JavaType::Int()).intValue, 480);
    // An unscripted field that is not an object reads as zero, of the declared kind.
    EXPECT_EQ(bridge.GetField(metrics, "xdpi", JavaType::Float()).floatValue, 0.0f);  // not scripted
    for (JavaObject h : {manager, activity, metrics, metricsClass, player}) bridge.Release(h);

    // Handles count up from 1 in the order they are handed out, so the numbers are predictable. A
    // line ends in "=> #n" only when the call returned an object.
    EXPECT_EQ(bridge.Journal(), (std::vector<std::string>{
                                    "FindClass com.example.Player => #1",
                                    "FindClass android.util.DisplayMetrics => #2",
                                    "NewObject #2() => #3",
                                    "GetStaticField #1 currentActivity : android.app.Activity => #4",
                                    "CallMethod #4 getWindowManager() -> android.view.WindowManager => #5",
                                    "CallMethod #5 getMetrics(android.util.DisplayMetrics #3) -> void",
                                    "GetField #3 densityDpi : int",
                                    "GetField #3 xdpi : float",
                                    "Release #5",
                                    "Release #4",
                                    "Release #3",
                                    "Release #2",
                                    "Release #1",
                                }));
    // All five handles were released, so none is left over.
    EXPECT_TRUE(bridge.Outstanding().empty());
}

TEST(RecordingJavaBridge, DescribesEveryArgumentKind) {
    RecordingJavaBridge bridge;
    // The argument for LongArray only views these numbers, so they are declared before it and live
    // to the end of the test.
    const std::array<std::int64_t, 4> pattern{0, 200, 100, 300};
    const std::array<JavaArg, 1> text{JavaArg::Text("vibrator")};
    const std::array<JavaArg, 1> duration{JavaArg::Long(5000000000LL)};
    const std::array<JavaArg, 2> repeat{JavaArg::LongArray(pattern), JavaArg::Int(-1)};
    // The 7 is a made-up handle: the recording bridge notes its target without checking it. The
    // returned object is the first handle handed out, hence #1 in the journal.
    JavaObject vibrator = bridge.CallMethod(7, "getSystemService", JavaType::Object(), text).object;
    bridge.CallMethod(vibrator, "vibrate", JavaType::Void(), {});
    bridge.CallMethod(vibrator, "vibrate", JavaType::Void(), duration);
    bridge.CallMethod(vibrator, "vibrate", JavaType::Void(), repeat);
    EXPECT_EQ(bridge.Journal(),
              (std::vector<std::string>{
                  "CallMethod #7 getSystemService(text \"vibrator\") -> java.lang.Object => #1",
                  "CallMethod #1 vibrate() -> void",
                  "CallMethod #1 vibrate(long 5000000000) -> void",
                  "CallMethod #1 vibrate(long[] {0, 200, 100, 300}, int -1) -> void",
              }));
    // The made-up 7 is not listed, because the bridge did not hand it out.
    EXPECT_EQ(bridge.Outstanding(), (std::set<JavaObject>{1}));  // the vibrator was never released
}

TEST(JavaBridge, DesktopReadsZeroAndInstallSwapsTheCurrentBridge) {
    // Holds only while no other bridge is installed, so every test that installs one has to remove
    // it again.
    EXPECT_FALSE(JavaBridge::Current().IsLive());
    JavaBridge& desktop = JavaBridge::Current();
    EXPECT_EQ(desktop.FindClass("android.util.DisplayMetrics"), 0u);
    JavaValue v = desktop.GetField(0, "density", JavaType::Float());
    // The desktop bridge still answers with the kind that was asked for, though the value is zero.
    EXPECT_EQ(v.kind, JavaType::Kind::Float);
    EXPECT_EQ(v.floatValue, 0.0f);

    RecordingJavaBridge fake;
    JavaBridge::Install(&fake);
    JavaBridge::Current().FindClass("x");
    // Must come before the end of the test: the installed pointer is not owned, and `fake` is a
    // local.
    JavaBridge::Install(nullptr);
    EXPECT_EQ(&JavaBridge::Current(), &desktop);
    // Just the call made while it was installed; the earlier desktop calls did not reach it.
    EXPECT_EQ(fake.Calls().size(), 1u);
}

TEST(Screen, KeepsAPositiveSizeAndResets) {
    // Zero and negative sizes both end up as 1, which also keeps the aspect's divisor from being
    // zero.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
    Screen::SetSize(540, 960);
    // Width over height: 540 / 960 = 0.5625.
    EXPECT_FLOAT_EQ(Screen::Aspect(), 0.5625f);
    // The size is static, so it is reset for whatever test runs next.
    Screen::Reset();
    EXPECT_EQ(Screen::Width(), Screen::DefaultWidth);
}

}  // namespace
}  // namespace Platform
