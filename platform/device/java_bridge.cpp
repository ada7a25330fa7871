/*
 * Holds the program-wide choice of Java bridge as a non-owning pointer, where null selects the
 * static desktop bridge.
 */
#include "platform/device/java_bridge.h"

#include "platform/device/desktop_java_bridge.h"

namespace Platform {

namespace {
DesktopJavaBridge desktopBridge;
JavaBridge* installed = nullptr;
}  // namespace

JavaBridge& JavaBridge::Current() {
    return installed != nullptr ? *installed : desktopBridge;
}

void JavaBridge::Install(JavaBridge* bridge) {
    installed = bridge;
}

}  // namespace Platform
