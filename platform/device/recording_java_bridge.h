#pragma once
// A Java bridge for tests: records every call in order, answers field reads and method calls from values the
// test scripted, and hands out fresh handles for objects nobody scripted. `Journal()` gives the calls as
// lines such as `CallMethod #3 vibrate(long 500) -> void`, easy to compare whole.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/device/java_bridge.h"

namespace Platform {

class RecordingJavaBridge final : public JavaBridge {
public:
    struct Call {
        std::string op;  // FindClass, NewObject, Release, GetStaticField, GetField, CallMethod
        JavaObject target = 0;
        std::string name;    // class, field or method name
        std::string detail;  // arguments and declared type, as text
        JavaObject returned = 0;
    };

    // Scripting: values that reads and calls of `name` return (by field or method name).
    void SetField(std::string field, JavaValue value) { fields[std::move(field)] = value; }
    void SetResult(std::string method, JavaValue value) { results[std::move(method)] = value; }

    // What happened.
    const std::vector<Call>& Calls() const { return calls; }
    std::vector<std::string> Journal() const;
    // Handles handed out and not yet released.
    const std::set<JavaObject>& Outstanding() const { return outstanding; }
    void Clear();

    JavaObject FindClass(std::string_view className) override;
    JavaObject NewObject(JavaObject javaClass, std::span<const JavaArg> args) override;
    void Release(JavaObject handle) override;
    JavaValue GetStaticField(JavaObject javaClass, std::string_view field, JavaType type) override;
    JavaValue GetField(JavaObject object, std::string_view field, JavaType type) override;
    JavaValue CallMethod(JavaObject object, std::string_view method, JavaType result,
                         std::span<const JavaArg> args) override;
    bool IsLive() const override { return true; }

    static std::string Describe(JavaType type);
    static std::string Describe(std::span<const JavaArg> args);

private:
    JavaValue Answer(const std::map<std::string, JavaValue, std::less<>>& table, std::string_view name,
                     JavaType type);
    JavaObject Fresh();

    std::vector<Call> calls;
    std::map<std::string, JavaValue, std::less<>> fields;
    std::map<std::string, JavaValue, std::less<>> results;
    std::set<JavaObject> outstanding;
    JavaObject nextHandle = 1;
};

}  // namespace Platform
