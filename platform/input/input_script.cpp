/*
 * Builds input scripts event by event and carries them to and from JSON files. The building
 * methods all end in Add, which keeps the list sorted by frame; FrameCount and the reader's frame
 * checks depend on that order. Loading goes from Load through FromJson to JsonText::Parse for the
 * syntax and then ScriptReader for the meaning, and each stage stops at its first problem, which
 * is logged as one line. Saving runs the other way, from ToJson to a temporary file that is
 * renamed into place.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/assets/json_text.h"
#include "platform/assets/text_file.h"
#include "platform/input/finger.h"
#include "platform/log/log.h"

namespace Platform {

// Event types
// -----------------------------------------------------------------------------------------------------

namespace {

// In the order of the InputEventType enumerators: ToString uses the enumerator as an index and
// ParseInputEventType casts the index back. A new type needs its name at the same position here
// and a larger loop bound in the parser.
constexpr const char* kTypeNames[] = {"down", "move", "up", "hover"};
constexpr const char* kFormat = "trailblade-input";
constexpr int kVersion = 1;

}  // namespace

const char* ToString(InputEventType type) {
    return kTypeNames[static_cast<int>(type)];
}

// Matches whole names, case included. When none matches, `out` keeps its old value.
bool ParseInputEventType(std::string_view text, InputEventType& out) {
    for (int i = 0; i < 4; ++i) {
        if (text == kTypeNames[i]) {
            out = static_cast<InputEventType>(i);
            return true;
        }
    }
    return false;
}

// Building
// --------------------------------------------------------------------------------------------------------

void InputScript::Add(const InputEvent& event) {
    // After every event of the same frame: a frame's events keep the order they were added in.
    auto at = std::upper_bound(events.begin(), events.end(), event.frame,
                               [](std::int64_t frame, const InputEvent& e) { return frame < e.frame; });
    // With frames 0, 5, 5, 8 in the list, another 5 goes in just before the 8. Events added in
    // frame order go to the end. Inserting may move the storage, so references taken from Events()
    // do not survive it.
    events.insert(at, event);
}

// Empties the events and the length but keeps the screen size.
void InputScript::Clear() {
    events.clear();
    frameCount = 0;
}

// The braces leave the last two fields of InputEvent at their defaults, so `world` stays false and
// the position counts as a screen point. The same holds for the three methods that follow.
void InputScript::Down(std::int64_t frame, std::int64_t finger, const Vector2& screenPoint) {
    Add({frame, InputEventType::Down, finger, screenPoint});
}
void InputScript::Move(std::int64_t frame, std::int64_t finger, const Vector2& screenPoint) {
    Add({frame, InputEventType::Move, finger, screenPoint});
}
void InputScript::Up(std::int64_t frame, std::int64_t finger, const Vector2& screenPoint) {
    Add({frame, InputEventType::Up, finger, screenPoint});
}
void InputScript::Hover(std::int64_t frame, const Vector2& screenPoint) {
    Add({frame, InputEventType::Hover, Finger::MouseId, screenPoint});
}

// Down is added before up, so with a hold of 0 both share a frame and still play in that order. A
// negative hold counts as 0.
void InputScript::Tap(std::int64_t finger, std::int64_t frame, const Vector2& screenPoint, int holdFrames) {
    Down(frame, finger, screenPoint);
    Up(frame + std::max(holdFrames, 0), finger, screenPoint);
}

// Shared by both kinds of stroke. Callers pass one of the two points and null for the other; a
// world point also sets the flag that defers the projection until the event is played.
void InputScript::AddStrokeEvent(std::int64_t frame, InputEventType type, std::int64_t finger,
                                 const Vector2* screen, const Vector3* world) {
    InputEvent e{frame, type, finger};
    if (screen != nullptr) e.position = *screen;
    if (world != nullptr) {
        e.world = true;
        e.worldPosition = *world;
    }
    Add(e);
}

// Three points from frame 5 at 3 frames each give a down at 5, moves at 8 and 11 and an up at 14.
// A single point gives a down and, one step later, an up.
void InputScript::Stroke(std::int64_t finger, std::int64_t startFrame, std::span<const Vector2> screenPoints,
                         int framesPerPoint) {
    // Must come first: with no points, size() - 1 would wrap round to a huge number and back()
    // would have nothing to return.
    if (screenPoints.empty()) return;
    // At least 1, so that no two points share a frame and the up always falls after the last
    // point.
    const std::int64_t step = std::max(framesPerPoint, 1);
    for (std::size_t i = 0; i < screenPoints.size(); ++i) {
        // Widened to 64 bits before the multiplication, so a long stroke does not overflow an int.
        const auto frame = startFrame + static_cast<std::int64_t>(i) * step;
        AddStrokeEvent(frame, i == 0 ? InputEventType::Down : InputEventType::Move, finger, &screenPoints[i],
                       nullptr);
    }
    const auto last = startFrame + static_cast<std::int64_t>(screenPoints.size() - 1) * step;
    AddStrokeEvent(last + step, InputEventType::Up, finger, &screenPoints.back(), nullptr);
}

// Same timing as Stroke, but the points are stored in world units, so the pixels depend on the
// camera at the time of playing.
void InputScript::WorldStroke(std::int64_t finger, std::int64_t startFrame,
                              std::span<const Vector3> worldPoints, int framesPerPoint) {
    if (worldPoints.empty()) return;
    const std::int64_t step = std::max(framesPerPoint, 1);
    for (std::size_t i = 0; i < worldPoints.size(); ++i) {
        const auto frame = startFrame + static_cast<std::int64_t>(i) * step;
        AddStrokeEvent(frame, i == 0 ? InputEventType::Down : InputEventType::Move, finger, nullptr,
                       &worldPoints[i]);
    }
    const auto last = startFrame + static_cast<std::int64_t>(worldPoints.size() - 1) * step;
    AddStrokeEvent(last + step, InputEventType::Up, finger, nullptr, &worldPoints.back());
}

std::int64_t InputScript::FrameCount() const {
    // The last element has the highest frame because Add keeps the list sorted. Frames count from
    // 0, hence the + 1: a last event at 14 covers 15 steps. A stored length of 100 would win over
    // that, one of 3 would not.
    const std::int64_t covered = events.empty() ? 0 : events.back().frame + 1;
    return std::max(frameCount, covered);
}

// Negative sizes become 0, the value that stands for an unknown size.
void InputScript::SetScreenSize(int width, int height) {
    screenWidth = std::max(width, 0);
    screenHeight = std::max(height, 0);
}

// Files
// -----------------------------------------------------------------------------------------------------------

std::string InputScript::ToJson() const {
    // Made an array explicitly: a default json value is null, and a script without events would
    // then be written as null, which the reader refuses.
    nlohmann::json list = nlohmann::json::array();
    for (const InputEvent& e : events) {
        nlohmann::json item = {{"frame", e.frame}, {"type", ToString(e.type)}, {"finger", e.finger}};
        // An event is written with either its world point or its x and y, never both. The screen
        // position of a world event is therefore not saved.
        if (e.world) {
            item["world"] = {e.worldPosition.x, e.worldPosition.y, e.worldPosition.z};
        } else {
            // A float converts to the double that JSON numbers are held in without loss, which
            // lets a saved coordinate read back as the same float.
            item["x"] = e.position.x;
            item["y"] = e.position.y;
        }
        list.push_back(std::move(item));
    }
    // Writes FrameCount() and not the raw field, so the length lies past the last event even if
    // nobody set it. The reader refuses events at or beyond `frames`.
    nlohmann::json root = {{"format", kFormat},
                           {"version", kVersion},
                           {"screen", {screenWidth, screenHeight}},
                           {"frames", FrameCount()},
                           {"events", std::move(list)}};
    return root.dump(1) + "\n";
}

namespace {

// Describes a wrong value for an error line. Scalars show their type and text, cut to 37
// characters plus three dots, so at most 40.
std::string Found(const nlohmann::json& value) {
    if (value.is_structured()) return JsonText::Describe(value);  // short, however deep the value
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(value.type_name()) + " " + text;
}

// Reads a script; the first problem becomes `error` ("<pointer>: expected ..., found ...").
struct ScriptReader {
    std::string error;

    // Always returns false, so that a check can record its error and leave in one return
    // statement. The root's empty pointer is shown as "/".
    bool Fail(const std::string& pointer, const std::string& expected, const nlohmann::json& found) {
        error = (pointer.empty() ? "/" : pointer) + ": expected " + expected + ", found " + Found(found);
        return false;
    }
    bool Integer(const nlohmann::json& v, const std::string& pointer, std::int64_t& out, std::int64_t low) {
        // An unsigned number too large for 64 signed bits turns negative in the conversion. The
        // callers' lower bounds are all 0 or more, so it is refused here too. A number with a
        // fraction part, even 1.0, is not an integer to this test.
        if (!v.is_number_integer() || v.get<std::int64_t>() < low)
            return Fail(pointer, "an integer of at least " + std::to_string(low), v);
        out = v.get<std::int64_t>();
        return true;
    }
    // Coordinates are floats: a larger number would be read as infinity and saved as null.
    bool Number(const nlohmann::json& v, const std::string& pointer, float& out) {
        if (!v.is_number()) return Fail(pointer, "a number", v);
        if (!JsonText::FloatOf(v, out)) return Fail(pointer, JsonText::floatRange, v);
        return true;
    }
    // Hands out a pointer into the parsed document instead of a copy, so it is valid only while
    // `root` lives and is not changed.
    bool Member(const nlohmann::json& object, const char* key, const std::string& pointer,
                const nlohmann::json*& out) {
        auto it = object.find(key);
        if (it == object.end()) {
            error = pointer + "/" + key + ": expected a value, found nothing";
            return false;
        }
        out = &*it;
        return true;
    }

    // Fills the script as it goes, so after a failure it may hold some of the events; FromJson
    // then drops it. Format and version are checked first, which gives a file of another kind an
    // error about that and not about a field it lacks.
    bool Read(const nlohmann::json& root, InputScript& script) {
        if (!root.is_object()) return Fail("", "an object", root);
        const nlohmann::json* value = nullptr;
        if (!Member(root, "format", "", value)) return false;
        if (!value->is_string() || value->get<std::string>() != kFormat)
            return Fail("/format", std::string("\"") + kFormat + "\"", *value);
        if (!Member(root, "version", "", value)) return false;
        if (!value->is_number_integer() || value->get<std::int64_t>() != kVersion)
            return Fail("/version", std::to_string(kVersion), *value);
        // The only optional member at the top level. Without it the script's screen size stays 0
        // by 0.
        if (auto it = root.find("screen"); it != root.end()) {
            std::int64_t w = 0, h = 0;
            if (!it->is_array() || it->size() != 2) return Fail("/screen", "[width, height]", *it);
            if (!Integer((*it)[0], "/screen/0", w, 0) || !Integer((*it)[1], "/screen/1", h, 0)) return false;
            // Capped at 1048576 while still 64 bits wide. Cast first, 4294967396 would wrap round
            // to 100.
            script.SetScreenSize(static_cast<int>(std::min<std::int64_t>(w, 1 << 20)),
                                 static_cast<int>(std::min<std::int64_t>(h, 1 << 20)));
        }
        std::int64_t frames = 0;
        // Read before the events because each event's frame is checked against it.
        if (!Member(root, "frames", "", value) || !Integer(*value, "/frames", frames, 0)) return false;
        if (!Member(root, "events", "", value)) return false;
        if (!value->is_array()) return Fail("/events", "an array", *value);
        std::int64_t previousFrame = 0;
        for (std::size_t i = 0; i < value->size(); ++i) {
            const std::string at = "/events/" + std::to_string(i);
            const nlohmann::json& item = (*value)[i];
            if (!item.is_object()) return Fail(at, "an object", item);
            InputEvent e;
            const nlohmann::json* field = nullptr;
            // The previous event's frame is the lower bound, so frames may repeat but not go back:
            // 2 after 4 is refused, 4 after 4 is accepted.
            if (!Member(item, "frame", at, field) || !Integer(*field, at + "/frame", e.frame, previousFrame))
                return false;
            // With a length of 10 the last usable frame is 9. A length of 0 allows an empty event
            // list only.
            if (e.frame >= frames)
                return Fail(at + "/frame", "a frame below " + std::to_string(frames), *field);
            previousFrame = e.frame;
            if (!Member(item, "type", at, field)) return false;
            if (!field->is_string() || !ParseInputEventType(field->get<std::string>(), e.type))
                return Fail(at + "/type", "one of \"down\", \"move\", \"up\", \"hover\"", *field);
            if (!Member(item, "finger", at, field) || !Integer(*field, at + "/finger", e.finger, 0))
                return false;
            // A world point takes precedence: x and y beside it are not looked at.
            if (auto world = item.find("world"); world != item.end()) {
                if (!world->is_array() || world->size() != 3) return Fail(at + "/world", "[x, y, z]", *world);
                e.world = true;
                for (int k = 0; k < 3; ++k)
                    if (!Number((*world)[k], at + "/world/" + std::to_string(k), e.worldPosition[k]))
                        return false;
            } else {
                if (!Member(item, "x", at, field) || !Number(*field, at + "/x", e.position.x)) return false;
                if (!Member(item, "y", at, field) || !Number(*field, at + "/y", e.position.y)) return false;
            }
            // Frames never decrease here, so Add puts each event at the end and the file's order
            // is kept, also within a frame.
            script.Add(e);
        }
        // Keeps quiet frames after the last event, which the events alone could not show.
        script.SetFrameCount(frames);
        return true;
    }
};

}  // namespace

// `source` is used for the error lines only; the text itself comes from the caller.
std::optional<InputScript> InputScript::FromJson(std::string_view text, std::string_view source) {
    nlohmann::json root;
    if (std::string error; !JsonText::Parse(text, root, error)) {
        Log::Error("Input script " + std::string(source) + ": " + error);
        return std::nullopt;
    }
    InputScript script;
    ScriptReader reader;
    if (!reader.Read(root, script)) {
        Log::Error("Input script " + std::string(source) + ": " + reader.error);
        return std::nullopt;
    }
    return script;
}

bool InputScript::Save(const std::filesystem::path& path) const {
    // Beside the target, so the rename stays within one directory. The old file is left as it was
    // until the new one has been written in full.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToJson();
        // Pushes buffered text out, so that a failure such as a full disk shows in the stream
        // state tested next. The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            Log::Error("Input script " + path.string() + ": cannot write " + temporary.string());
            return false;
        }
    }
    std::error_code error;
    // The overload with an error code reports failure through `error` and does not throw.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        Log::Error("Input script " + path.string() + ": cannot replace the file: " + error.message());
        // Reuses `error`, so it has to come after the message above has been built from it.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path) {
    std::string text;
    std::string error;
    // The size limit is passed along so that an oversized file is refused by the read. Apart from
    // Missing, whose text is set here, the failing cases log the reason that TextFile::Read left
    // in `error`.
    switch (TextFile::Read(path, maxFileBytes, text, error)) {
        case TextFile::Status::Read:
            return FromJson(text, path.string());
        case TextFile::Status::Missing:
            error = "no such file";
            break;
        case TextFile::Status::CannotOpen:
        case TextFile::Status::CannotRead:
            break;
    }
    Log::Error("Input script " + path.string() + ": cannot open the file: " + error);
    return std::nullopt;
}

}  // namespace Platform
