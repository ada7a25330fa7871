/*
 * Copies Android's display metrics into static fields through the Java bridge and answers from
 * those copies. Each getter and setter first calls Ready, which runs SetUp if the current bridge
 * is not the one last read. After that no Java call is made until the bridge changes or SetUp is
 * called directly.
 */
#include "core/utils/display_metrics_android.h"

#include <array>
#include <cmath>

#include "core/utils/android_player.h"

namespace Nimbra::Core::Runtime::Utils {

using Platform::JavaArg;
using Platform::JavaBridge;
using Platform::JavaObject;
using Platform::JavaType;

namespace {
// Serves both to find the class and to declare the type of the getMetrics argument.
constexpr std::string_view metricsClassName = "android.util.DisplayMetrics";
}  // namespace

void DisplayMetricsAndroid::SetUp() {
    JavaBridge& bridge = JavaBridge::Current();
    // Stored before the IsLive check, so that off Android the zeros count as read and Ready does
    // not run SetUp again on each access.
    setUpWith = &bridge;
    // Clears values left from an earlier bridge or written by a setter, since the early return
    // below would otherwise keep them.
    density = scaledDensity = xdpi = ydpi = 0.0f;
    densityDpi = heightPixels = widthPixels = 0;
    if (!bridge.IsLive()) return;

    const JavaObject player = bridge.FindClass(AndroidPlayerClass);
    const JavaObject metricsClass = bridge.FindClass(metricsClassName);
    const JavaObject metrics = bridge.NewObject(metricsClass, {});

    const JavaObject activity =
        bridge.GetStaticField(player, "currentActivity", JavaType::Object("android.app.Activity")).object;
    const JavaObject windowManager =
        bridge.CallMethod(activity, "getWindowManager", JavaType::Object("android.view.WindowManager"), {})
            .object;
    const JavaObject display =
        bridge.CallMethod(windowManager, "getDefaultDisplay", JavaType::Object("android.view.Display"), {})
            .object;
    const std::array<JavaArg, 1> target{JavaArg::Object(metrics, metricsClassName)};
    // getMetrics returns nothing and fills the object passed to it, so the fields can be read only
    // after this call.
    bridge.CallMethod(display, "getMetrics", JavaType::Void(), target);

    density = bridge.GetField(metrics, "density", JavaType::Float()).floatValue;
    densityDpi = bridge.GetField(metrics, "densityDpi", JavaType::Int()).intValue;
    heightPixels = bridge.GetField(metrics, "heightPixels", JavaType::Int()).intValue;
    widthPixels = bridge.GetField(metrics, "widthPixels", JavaType::Int()).intValue;
    scaledDensity = bridge.GetField(metrics, "scaledDensity", JavaType::Float()).floatValue;
    xdpi = bridge.GetField(metrics, "xdpi", JavaType::Float()).floatValue;
    ydpi = bridge.GetField(metrics, "ydpi", JavaType::Float()).floatValue;

    // The numbers are already copied, so no handle is needed any more. They go in reverse order of
    // creation.
    for (JavaObject handle : {display, windowManager, activity, metrics, metricsClass, player})
        bridge.Release(handle);
}

// Compares addresses, so installing another bridge is enough to make the next access read afresh.
void DisplayMetricsAndroid::Ready() {
    if (setUpWith != &JavaBridge::Current()) SetUp();
}

float DisplayMetricsAndroid::Density() {
    Ready();
    return density;
}
void DisplayMetricsAndroid::SetDensity(float value) {
    // Reading first keeps the new value: without it, the next getter could run SetUp and overwrite
    // what was just set.
    Ready();
    density = value;
}
std::int32_t DisplayMetricsAndroid::DensityDPI() {
    Ready();
    return densityDpi;
}
void DisplayMetricsAndroid::SetDensityDPI(std::int32_t value) {
    Ready();
    densityDpi = value;
}
std::int32_t DisplayMetricsAndroid::HeightPixels() {
    Ready();
    return heightPixels;
}
void DisplayMetricsAndroid::SetHeightPixels(std::int32_t value) {
    Ready();
    heightPixels = value;
}
std::int32_t DisplayMetricsAndroid::WidthPixels() {
    Ready();
    return widthPixels;
}
void DisplayMetricsAndroid::SetWidthPixels(std::int32_t value) {
    Ready();
    widthPixels = value;
}
float DisplayMetricsAndroid::ScaledDensity() {
    Ready();
    return scaledDensity;
}
void DisplayMetricsAndroid::SetScaledDensity(float value) {
    Ready();
    scaledDensity = value;
}
float DisplayMetricsAndroid::XDPI() {
    Ready();
    return xdpi;
}
void DisplayMetricsAndroid::SetXDPI(float value) {
    Ready();
    xdpi = value;
}
float DisplayMetricsAndroid::YDPI() {
    Ready();
    return ydpi;
}
void DisplayMetricsAndroid::SetYDPI(float value) {
    Ready();
    ydpi = value;
}

// Has no aspect test, unlike DeviceUtils::GetDeviceType, so the two can differ: 1200 x 1920 at 240
// dpi is 9.43 inches and a tablet here, but a phone there.
bool DisplayMetricsAndroid::IsTablet() {
    Ready();
    const float w = static_cast<float>(widthPixels);
    const float h = static_cast<float>(heightPixels);
    // With no metrics the quotient would be 0 / 0, which is no size: not a tablet.
    if (densityDpi == 0) return false;
    const float diagonalPixels = std::sqrt(w * w + h * h);
    return diagonalPixels / static_cast<float>(densityDpi) > 6.6f;
}

}  // namespace Nimbra::Core::Runtime::Utils
