/*
 * Stands in for the Java side by writing down each call and making up or looking up its answer.
 * Field reads and method calls go through Answer, which prefers a scripted value and otherwise
 * takes a new handle from Fresh for objects; FindClass and NewObject go to Fresh directly. Every
 * call then adds one entry to the list that Journal later turns into text. The set of outstanding
 * handles grows with each object returned and shrinks on Release.
 */
#include "platform/device/recording_java_bridge.h"

namespace Platform {

std::string RecordingJavaBridge::Describe(JavaType type) {
    switch (type.kind) {
        case JavaType::Kind::Void:
            return "void";
        case JavaType::Kind::Boolean:
            return "boolean";
        case JavaType::Kind::Int:
            return "int";
        case JavaType::Kind::Long:
            return "long";
        case JavaType::Kind::Float:
            return "float";
        case JavaType::Kind::Object:
            return std::string(type.className);
    }
    // Reached only by a value outside the enum, since each named kind returns above.
    return "?";
}

std::string RecordingJavaBridge::Describe(std::span<const JavaArg> args) {
    std::string text;
    for (const JavaArg& arg : args) {
        if (!text.empty()) text += ", ";
        switch (arg.kind) {
            case JavaArg::Kind::Text:
                text += "text \"" + std::string(arg.text) + "\"";
                break;
            case JavaArg::Kind::Int:
                text += "int " + std::to_string(arg.number);
                break;
            case JavaArg::Kind::Long:
                text += "long " + std::to_string(arg.number);
                break;
            case JavaArg::Kind::LongArray: {
                text += "long[] {";
                // The separator goes before every element but the first: 0, 200 gives "0, 200",
                // and an empty array gives "long[] {}".
                for (std::size_t i = 0; i < arg.longs.size(); ++i)
                    text += (i ? ", " : "") + std::to_string(arg.longs[i]);
                text += "}";
                break;
            }
            case JavaArg::Kind::Object:
                text += std::string(arg.className) + " #" + std::to_string(arg.object);
                break;
        }
    }
    return text;
}

namespace {
// Journal puts a space before this text, so a float field reads "xdpi : float".
std::string Typed(JavaType type) {
    std::string text = ": ";
    text += RecordingJavaBridge::Describe(type);
    return text;
}
}  // namespace

std::vector<std::string> RecordingJavaBridge::Journal() const {
    std::vector<std::string> lines;
    lines.reserve(calls.size());
    for (const Call& c : calls) {
        std::string line = c.op;
        // A target of 0 is left out, as for FindClass, which has none. Release is the exception:
        // its handle is all it has to show, so releasing null reads "Release #0".
        if (c.target != 0 || c.op == "Release") line += " #" + std::to_string(c.target);
        if (!c.name.empty()) line += " " + c.name;
        if (!c.detail.empty()) {
            // Arguments sit right against the method name or class handle, as in "vibrate()" and
            // "#2()"; a field's type is set apart by a space.
            if (c.op != "CallMethod" && c.op != "NewObject") line += " ";
            line += c.detail;
        }
        if (c.returned != 0) line += " => #" + std::to_string(c.returned);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Scripted values stay, and handle numbers carry on from where they were, so a handle from before
// is not handed out again.
void RecordingJavaBridge::Clear() {
    calls.clear();
    outstanding.clear();
}

JavaObject RecordingJavaBridge::Fresh() {
    JavaObject handle = nextHandle++;
    outstanding.insert(handle);
    return handle;
}

// The table is searched by name only; the target object plays no part. std::less<> lets the
// string_view be looked up without building a string.
JavaValue RecordingJavaBridge::Answer(const std::map<std::string, JavaValue, std::less<>>& table,
                                      std::string_view name, JavaType type) {
    auto found = table.find(name);
    JavaValue value;
    if (found != table.end()) {
        value = found->second;
        // A scripted object counts as handed out too, so the caller has to release it. The set
        // holds a handle once, however often it is returned, and one Release clears it.
        if (value.kind == JavaType::Kind::Object && value.object != 0) outstanding.insert(value.object);
    } else if (type.kind == JavaType::Kind::Object) {
        value.object = Fresh();
    }
    // The declared kind replaces the scripted one, but nothing is converted: a number scripted in
    // `intValue` stays there.
    value.kind = type.kind;
    return value;
}

JavaObject RecordingJavaBridge::FindClass(std::string_view className) {
    JavaObject handle = Fresh();
    calls.push_back({"FindClass", 0, std::string(className), {}, handle});
    return handle;
}

JavaObject RecordingJavaBridge::NewObject(JavaObject javaClass, std::span<const JavaArg> args) {
    JavaObject handle = Fresh();
    std::string detail = "(";
    detail += Describe(args);
    detail += ")";
    calls.push_back({"NewObject", javaClass, {}, std::move(detail), handle});
    return handle;
}

void RecordingJavaBridge::Release(JavaObject handle) {
    // Erasing an unknown handle does nothing, and the call is recorded all the same.
    outstanding.erase(handle);
    calls.push_back({"Release", handle, {}, {}, 0});
}

JavaValue RecordingJavaBridge::GetStaticField(JavaObject javaClass, std::string_view field, JavaType type) {
    // Static and instance reads share one table, so a name scripted once answers both.
    JavaValue value = Answer(fields, field, type);
    calls.push_back({"GetStaticField", javaClass, std::string(field), Typed(type), value.object});
    return value;
}

JavaValue RecordingJavaBridge::GetField(JavaObject object, std::string_view field, JavaType type) {
    JavaValue value = Answer(fields, field, type);
    calls.push_back({"GetField", object, std::string(field), Typed(type), value.object});
    return value;
}

JavaValue RecordingJavaBridge::CallMethod(JavaObject object, std::string_view method, JavaType result,
                                          std::span<const JavaArg> args) {
    // Answered before the call is recorded, because the entry includes the returned handle.
    JavaValue value = Answer(results, method, result);
    std::string detail = "(";
    detail += Describe(args);
    detail += ") -> ";
    detail += Describe(result);
    calls.push_back({"CallMethod", object, std::string(method), std::move(detail), value.object});
    return value;
}

}  // namespace Platform
