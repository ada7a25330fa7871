/*
 * Forwards vibration requests by method name to a stored Java handle. Each request goes through
 * Ready, which runs SetUp when the current bridge is not the one last set up with, then reports
 * whether that bridge is live. When it is not, the request returns without calling Java.
 */
#include "core/utils/vibration_utils.h"

#include <array>

#include "core/utils/android_player.h"

namespace Nimbra::Core::Runtime::Utils {

using Platform::JavaArg;
using Platform::JavaBridge;
using Platform::JavaType;

void VibrationUtils::SetUp() {
    JavaBridge& bridge = JavaBridge::Current();
    // Recorded before the live check, so a bridge that is not live is remembered too and Ready
    // does not run SetUp again for it.
    setUpWith = &bridge;
    // Clears the handles of a previous bridge, so none of them survives a switch to one that is
    // not live.
    playerClass = currentActivity = vibrator = 0;
    if (!bridge.IsLive()) return;
    playerClass = bridge.FindClass(AndroidPlayerClass);
    currentActivity =
        bridge.GetStaticField(playerClass, "currentActivity", JavaType::Object("android.app.Activity"))
            .object;
    const std::array<JavaArg, 1> service{JavaArg::Text("vibrator")};
    vibrator = bridge.CallMethod(currentActivity, "getSystemService", JavaType::Object(), service).object;
}

bool VibrationUtils::Ready() {
    if (setUpWith != &JavaBridge::Current()) SetUp();
    return JavaBridge::Current().IsLive();
}

void VibrationUtils::Vibrate() {
    if (!Ready()) return;
    JavaBridge::Current().CallMethod(vibrator, "vibrate", JavaType::Void(), {});
}

void VibrationUtils::Vibrate(std::int64_t milliseconds) {
    if (!Ready()) return;
    const std::array<JavaArg, 1> args{JavaArg::Long(milliseconds)};
    JavaBridge::Current().CallMethod(vibrator, "vibrate", JavaType::Void(), args);
}

void VibrationUtils::Vibrate(std::span<const std::int64_t> pattern, std::int32_t repeat) {
    if (!Ready()) return;
    const std::array<JavaArg, 2> args{JavaArg::LongArray(pattern), JavaArg::Int(repeat)};
    JavaBridge::Current().CallMethod(vibrator, "vibrate", JavaType::Void(), args);
}

void VibrationUtils::Cancel() {
    if (!Ready()) return;
    JavaBridge::Current().CallMethod(vibrator, "cancel", JavaType::Void(), {});
}

bool VibrationUtils::HasVibrator() {
    return Ready();
}

bool VibrationUtils::isAndroid() {
    return Ready();
}

}  // namespace Nimbra::Core::Runtime::Utils
