#pragma once
// The bridge to the Java side of an Android build: class handles by name, static and instance field reads,
// object creation and method calls with typed arguments, handle release. Device services (the vibrator, the
// display metrics) are written against this interface only; Android installs a JNI implementation, desktop
// keeps the default one, which does nothing, and tests install RecordingJavaBridge.
//
// Handles are opaque numbers owned by the bridge; 0 is Java's null. Every handle a call returns is a
// reference the caller gives back with Release. Types are described the way JNI needs them (an object type
// names its class, "android.view.WindowManager"), so an implementation can build method signatures from the
// arguments and the declared result without a table of its own.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Platform {

using JavaObject = std::uint64_t;  // 0: null

// The declared type of a result or a field.
struct JavaType {
    enum class Kind : std::uint8_t { Void, Boolean, Int, Long, Float, Object };
    Kind kind = Kind::Void;
    std::string_view className;  // Object only: "java.lang.Object", "android.view.Display", ...

    static JavaType Void() { return {Kind::Void, {}}; }
    static JavaType Boolean() { return {Kind::Boolean, {}}; }
    static JavaType Int() { return {Kind::Int, {}}; }
    static JavaType Long() { return {Kind::Long, {}}; }
    static JavaType Float() { return {Kind::Float, {}}; }
    static JavaType Object(std::string_view javaClass = "java.lang.Object") {
        return {Kind::Object, javaClass};
    }
};

// One argument of a call. Views: the caller's data must outlive the call only.
struct JavaArg {
    enum class Kind : std::uint8_t { Text, Int, Long, LongArray, Object };
    Kind kind = Kind::Int;
    std::string_view text;
    std::int64_t number = 0;  // Int (32-bit range) and Long
    std::span<const std::int64_t> longs;
    JavaObject object = 0;
    std::string_view className;  // Object arguments: the parameter's declared class

    static JavaArg Text(std::string_view value) { return {Kind::Text, value, 0, {}, 0, {}}; }
    static JavaArg Int(std::int32_t value) { return {Kind::Int, {}, value, {}, 0, {}}; }
    static JavaArg Long(std::int64_t value) { return {Kind::Long, {}, value, {}, 0, {}}; }
    static JavaArg LongArray(std::span<const std::int64_t> values) {
        return {Kind::LongArray, {}, 0, values, 0, {}};
    }
    static JavaArg Object(JavaObject value, std::string_view javaClass) {
        return {Kind::Object, {}, 0, {}, value, javaClass};
    }
};

// A result or a field value; `kind` says which member holds it.
struct JavaValue {
    JavaType::Kind kind = JavaType::Kind::Void;
    bool boolean = false;
    std::int32_t intValue = 0;
    std::int64_t longValue = 0;
    float floatValue = 0.0f;
    JavaObject object = 0;
};

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // Classes and objects.
    virtual JavaObject FindClass(std::string_view className) = 0;  // "android.util.DisplayMetrics"
    virtual JavaObject NewObject(JavaObject javaClass, std::span<const JavaArg> args) = 0;
    virtual void Release(JavaObject handle) = 0;

    // Fields.
    virtual JavaValue GetStaticField(JavaObject javaClass, std::string_view field, JavaType type) = 0;
    virtual JavaValue GetField(JavaObject object, std::string_view field, JavaType type) = 0;

    // Methods on an object.
    virtual JavaValue CallMethod(JavaObject object, std::string_view method, JavaType result,
                                 std::span<const JavaArg> args) = 0;

    // The bridge device services use: the desktop one unless another was installed. Not owned; null restores
    // the desktop bridge.
    static JavaBridge& Current();
    static void Install(JavaBridge* bridge);
    // True when the installed bridge reaches a real Java side (Android builds).
    virtual bool IsLive() const { return false; }
};

}  // namespace Platform
