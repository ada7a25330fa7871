/*
 * Builds animation clips from JSON and samples their curves at a given time. Parse reads a text
 * and hands its root to Read, which can equally be given an object inside another document; Read
 * goes through curves and events with the local helpers. They share one AnimJsonReader, so the
 * first problem travels back as false and Parse logs it once. Sampling relies on what reading has
 * established: at least one key per curve, strictly increasing times, and rotations already turned
 * into quaternions.
 */
#include "platform/anim/animation_clip.h"
#include "platform/assets/json_text.h"

#include <algorithm>
#include <cfloat>
#include <nlohmann/json.hpp>

#include "platform/anim/anim_assets.h"
#include "platform/anim/anim_json_reader.h"
#include "platform/log/log.h"

namespace Platform {

using Json = nlohmann::json;

namespace {

// Index of the last key at or before `time`, or -1 before the first key.
std::ptrdiff_t KeyBefore(const std::vector<ClipKey>& keys, float time) {
    // Finds the first key later than `time` and steps back one, which needs sorted keys. With keys
    // at 0, 0.5 and 1, time 0.5 gives 2 - 1 = 1, and so does 0.7.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const ClipKey& key) { return t < key.time; });
    return (after - keys.begin()) - 1;
}

bool ReadProperty(const Json& curve, const std::string& pointer, AnimJsonReader& reader, ClipProperty& out) {
    const auto it = curve.find("property");
    const char* expected = "\"position\", \"rotation\" or \"scale\"";
    if (it == curve.end()) return reader.Fail(pointer + "/property", expected, "nothing");
    // A JSON value that is not a string compares unequal to a text, so a number or null reaches
    // the failure below without a type check of its own.
    if (*it == "position")
        out = ClipProperty::Position;
    else if (*it == "rotation")
        out = ClipProperty::Rotation;
    else if (*it == "scale")
        out = ClipProperty::Scale;
    else
        return reader.Fail(pointer + "/property", expected, JsonText::Describe(*it));
    return true;
}

bool ReadCurve(const Json& value, const std::string& pointer, float duration, AnimJsonReader& reader,
               ClipCurve& out) {
    if (!reader.Object(value, pointer, "a curve", {"node", "property", "keys"})) return false;
    // The node must be written out but may be "", so a forgotten one is not mistaken for the
    // animator's own object.
    if (!reader.String(value, "node", pointer, out.node, true, true)) return false;
    // Read before the keys, because the loop below has to know whether to build quaternions.
    if (!ReadProperty(value, pointer, reader, out.property)) return false;
    const auto keys = value.find("keys");
    if (keys == value.end() || !keys->is_array() || keys->empty())
        return reader.Fail(pointer + "/keys", "a non-empty array of keys",
                           keys == value.end() ? "nothing" : JsonText::Describe(*keys));
    out.keys.reserve(keys->size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const Json& key = (*keys)[i];
        const std::string at = pointer + "/keys/" + std::to_string(i);
        if (!reader.Object(key, at, "a key", {"time", "value"})) return false;
        ClipKey k;
        if (!reader.Number(key, "time", at, k.time, true, 0.0f, duration)) return false;
        // Equal times are refused too: sampling divides by the distance between neighbouring keys,
        // which must not be 0.
        if (!out.keys.empty() && k.time <= out.keys.back().time)
            return reader.Fail(at + "/time", "a time after " + AnimJsonReader::Format(out.keys.back().time),
                               AnimJsonReader::Format(k.time));
        const auto v = key.find("value");
        if (v == key.end()) return reader.Fail(at + "/value", "an array of 3 numbers", "nothing");
        if (!reader.Vector(*v, at + "/value", k.value)) return false;
        // A quaternion and its negative are the same rotation, so the sign can be chosen freely.
        // value keeps the Euler angles, and keys of the other properties keep the identity
        // rotation.
        if (out.property == ClipProperty::Rotation) {
            k.rotation = Math::Euler(k.value);
            // Neighbouring keys on the same hemisphere, so interpolation takes the short way between them.
            if (!out.keys.empty() && glm::dot(out.keys.back().rotation, k.rotation) < 0.0f)
                k.rotation = -k.rotation;
        }
        out.keys.push_back(k);
    }
    return true;
}

bool ReadEvent(const Json& value, const std::string& pointer, float duration, AnimJsonReader& reader,
               AnimationEvent& out) {
    if (!reader.Object(value, pointer, "an event", {"time", "name", "float", "int", "string"})) return false;
    // The chain stops at the first failure, and absent optional members keep their defaults. The
    // event's time may equal the duration, which places it at the very end of the clip.
    return reader.Number(value, "time", pointer, out.time, true, 0.0f, duration) &&
           reader.String(value, "name", pointer, out.name, true, false) &&
           reader.Number(value, "float", pointer, out.floatParameter, false, -FLT_MAX, FLT_MAX) &&
           reader.Integer(value, "int", pointer, out.intParameter) &&
           reader.String(value, "string", pointer, out.stringParameter, false, true);
}

}  // namespace

// Needs at least one key, since front() and back() are undefined on an empty vector. With a value
// of 0 at 0 s and 10 at 0.5 s, time 0.2 gives the factor 0.2 / 0.5 = 0.4 and the result 4.
Vector3 ClipCurve::SampleVector(float time) const {
    const std::ptrdiff_t i = KeyBefore(keys, time);
    if (i < 0) return keys.front().value;
    // The last key has no successor to mix with. i is not negative here, so the cast keeps its
    // value.
    if (static_cast<std::size_t>(i) + 1 >= keys.size()) return keys.back().value;
    const ClipKey& a = keys[static_cast<std::size_t>(i)];
    const ClipKey& b = keys[static_cast<std::size_t>(i) + 1];
    return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

Quaternion ClipCurve::SampleRotation(float time) const {
    const std::ptrdiff_t i = KeyBefore(keys, time);
    if (i < 0) return keys.front().rotation;
    if (static_cast<std::size_t>(i) + 1 >= keys.size()) return keys.back().rotation;
    const ClipKey& a = keys[static_cast<std::size_t>(i)];
    const ClipKey& b = keys[static_cast<std::size_t>(i) + 1];
    // Interpolates along the arc between the two rotations; normalize takes out rounding error so
    // that the result stays of unit length.
    return glm::normalize(glm::slerp(a.rotation, b.rotation, (time - a.time) / (b.time - a.time)));
}

// The duration is read first because it is the upper limit for key and event times. On false, out
// may be half filled and should be dropped. Start from a fresh clip: ReadCurve appends to the keys
// it finds.
bool AnimationClip::Read(const Json& value, const std::string& pointer, AnimJsonReader& reader,
                         AnimationClip& out) {
    if (!reader.Object(value, pointer, "a clip", {"duration", "loop", "curves", "events"})) return false;
    out.duration = 0.0f;
    if (!reader.Number(value, "duration", pointer, out.duration, true, minDuration, FLT_MAX)) return false;
    if (!reader.Boolean(value, "loop", pointer, out.loop)) return false;
    if (const auto curves = value.find("curves"); curves != value.end()) {
        if (!curves->is_array())
            return reader.Fail(pointer + "/curves", "an array of curves", JsonText::Describe(*curves));
        out.curves.resize(curves->size());
        for (std::size_t i = 0; i < curves->size(); ++i)
            if (!ReadCurve((*curves)[i], pointer + "/curves/" + std::to_string(i), out.duration, reader,
                           out.curves[i]))
                return false;
    }
    if (const auto events = value.find("events"); events != value.end()) {
        if (!events->is_array())
            return reader.Fail(pointer + "/events", "an array of events", JsonText::Describe(*events));
        out.events.resize(events->size());
        for (std::size_t i = 0; i < events->size(); ++i)
            if (!ReadEvent((*events)[i], pointer + "/events/" + std::to_string(i), out.duration, reader,
                           out.events[i]))
                return false;
        // Unlike keys, events may stand in the file in any order. A at 0.5, B at 0.2 and C at 0.5
        // become B, A, C.
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return true;
}

std::shared_ptr<const AnimationClip> AnimationClip::Parse(std::string_view text, const std::string& file,
                                                          std::string name) {
    AnimJsonReader reader(file);
    Json document;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    // Read runs only on a document that parsed. The empty pointer is the root, so members are
    // reported as "/duration" and the like, and whichever step failed has left its problem in
    // reader.
    if (!reader.Parse(text, document) || !Read(document, "", reader, *clip)) {
        Log::Error(reader.Line());
        return nullptr;
    }
    return clip;
}

// Lets asset references load clips by name through AnimAssets, sharing its loaded clips and
// remembered failures instead of reading the file again.
std::shared_ptr<const AnimationClip> AssetLoader<AnimationClip>::Load(std::string_view name) {
    return AnimAssets::Clip(name);
}

}  // namespace Platform
