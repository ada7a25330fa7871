#pragma once
// The bridge of desktop builds: there is no Java side, so every call does nothing and reads null or zero.

#include "platform/device/java_bridge.h"

namespace Platform {

class DesktopJavaBridge final : public JavaBridge {
public:
    JavaObject FindClass(std::string_view) override { return 0; }
    JavaObject NewObject(JavaObject, std::span<const JavaArg>) override { return 0; }
    void Release(JavaObject) override {}
    JavaValue GetStaticField(JavaObject, std::string_view, JavaType type) override { return Zero(type); }
    JavaValue GetField(JavaObject, std::string_view, JavaType type) override { return Zero(type); }
    JavaValue CallMethod(JavaObject, std::string_view, JavaType result, std::span<const JavaArg>) override {
        return Zero(result);
    }

private:
    static JavaValue Zero(JavaType type) {
        JavaValue value;
        value.kind = type.kind;
        return value;
    }
};

}  // namespace Platform
