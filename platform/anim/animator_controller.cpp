/*
 * Turns controller JSON into an immutable AnimatorController whose names have been resolved to
 * indices. Parse reads the text and hands the document to ControllerReader, which fills triggers,
 * states, the default state and transitions in that order, since later parts refer to earlier ones
 * by name. The first problem stops the reading, and the half-filled controller is dropped with one
 * logged line. AnimatorHash links both sides: triggers are stored and looked up by hash.
 */
#include "platform/anim/animator_controller.h"
#include "platform/assets/json_text.h"

#include <cfloat>
#include <nlohmann/json.hpp>

#include "platform/anim/anim_assets.h"
#include "platform/anim/anim_json_reader.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"

namespace Platform {

using Json = nlohmann::json;

// 32-bit FNV-1a: each byte is mixed in by xor, then multiplied with wrap-around, which unsigned
// arithmetic defines. The cast to unsigned char gives bytes above 127 the same hash whether char
// is signed or not. Results can be negative as int, so a negative id is still a valid one.
int AnimatorHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Returns the trigger's position, which is also its index in an animator's trigger values, or -1.
// Only hashes are compared, which is enough because ReadTriggers refuses a repeated hash.
int AnimatorController::FindTrigger(int hash) const {
    for (std::size_t i = 0; i < triggerHashes.size(); ++i)
        if (triggerHashes[i] == hash) return static_cast<int>(i);
    return -1;
}

namespace {

class ControllerReader {
public:
    ControllerReader(AnimJsonReader& r, AnimatorController& c) : reader(r), out(c) {}

    bool Read(const Json& root) {
        if (!reader.Object(root, "", "a controller", {"triggers", "defaultState", "states", "transitions"}))
            return false;
        // The order matters: the default state needs the state names, and transitions need both
        // states and triggers. The chain stops at the first part that fails.
        return ReadTriggers(root) && ReadStates(root) && ReadDefault(root) && ReadTransitions(root);
    }

private:
    bool ReadTriggers(const Json& root) {
        const auto list = root.find("triggers");
        // Triggers are optional; without them, a transition can only be driven by its exit time.
        if (list == root.end()) return true;
        if (!list->is_array())
            return reader.Fail("/triggers", "an array of names", JsonText::Describe(*list));
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& name = (*list)[i];
            const std::string at = "/triggers/" + std::to_string(i);
            if (!name.is_string() || name.get_ref<const std::string&>().empty())
                return reader.Fail(at, "a non-empty string", JsonText::Describe(name));
            // Checking the hash refuses a repeated name and also two different names that share a
            // hash, which lookups could not tell apart.
            const int hash = AnimatorHash(name.get_ref<const std::string&>());
            if (out.FindTrigger(hash) >= 0)
                return reader.Fail(at, "a trigger name not used before", JsonText::Describe(name));
            out.triggers.push_back(name.get<std::string>());
            out.triggerHashes.push_back(hash);
        }
        return true;
    }

    bool ReadStates(const Json& root) {
        const auto list = root.find("states");
        if (list == root.end() || !list->is_array() || list->empty())
            return reader.Fail("/states", "a non-empty array of states",
                               list == root.end() ? "nothing" : JsonText::Describe(*list));
        out.states.resize(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& value = (*list)[i];
            const std::string at = "/states/" + std::to_string(i);
            AnimatorState& state = out.states[i];
            if (!reader.Object(value, at, "a state", {"name", "clip", "speed"})) return false;
            if (!reader.String(value, "name", at, state.name, true, false)) return false;
            // Only earlier states are compared, because the later ones were created by the resize
            // and have no names yet.
            for (std::size_t k = 0; k < i; ++k)
                if (out.states[k].name == state.name)
                    return reader.Fail(at + "/name", "a state name not used before",
                                       JsonText::Quote(state.name));
            state.nameHash = AnimatorHash(state.name);
            if (!reader.Number(value, "speed", at, state.speed, false, 0.0f, AnimatorState::maxSpeed))
                return false;
            if (!ReadClip(value, at, state)) return false;
            // Needs the clip that ReadClip has just set. The maximum over all states is what an
            // animator uses to size its crossfade buffer.
            out.maxCurves = std::max(out.maxCurves, state.clip->curves.size());
        }
        return true;
    }

    bool ReadClip(const Json& state, const std::string& at, AnimatorState& out_) {
        const auto clip = state.find("clip");
        const char* expected = "a clip name or an inline clip object";
        if (clip == state.end()) return reader.Fail(at + "/clip", expected, "nothing");
        if (clip->is_object()) {
            auto inlineClip = std::make_shared<AnimationClip>();
            // An inline clip has no file name, so it takes the state's name, which must have been
            // read before this; log lines about the clip then have something to show.
            inlineClip->name = out_.name;
            if (!AnimationClip::Read(*clip, at + "/clip", reader, *inlineClip)) return false;
            out_.clip = std::move(inlineClip);
            return true;
        }
        if (!clip->is_string()) return reader.Fail(at + "/clip", expected, JsonText::Describe(*clip));
        // A refused name is this file's fault and gets this file's line only: the asset cache would log one
        // too.
        if (!Resources::IsValidName(clip->get_ref<const std::string&>()))
            return reader.Fail(at + "/clip", "a clip name inside the asset folder",
                               JsonText::Describe(*clip));
        out_.clip = AnimAssets::Clip(clip->get_ref<const std::string&>(), clipLogged);
        if (!out_.clip)
            return reader.Fail(at + "/clip", "the name of a readable clip under anim/",
                               JsonText::Describe(*clip));
        return true;
    }

    bool ReadDefault(const Json& root) {
        const auto name = root.find("defaultState");
        // Without the key, the controller's initial defaultState stays as it is. A name that is
        // given must match a state, and a value that is not a string is refused the same way.
        if (name == root.end()) return true;
        const int index = name->is_string() ? out.FindState(name->get_ref<const std::string&>()) : -1;
        if (index < 0) return reader.Fail("/defaultState", "the name of a state", JsonText::Describe(*name));
        out.defaultState = index;
        return true;
    }

    bool StateName(const Json& value, const char* key, const std::string& at, bool allowAny, int& index) {
        const auto name = value.find(key);
        const char* expected = allowAny ? "a state name or \"*\"" : "a state name";
        if (name == value.end()) return reader.Fail(at + "/" + key, expected, "nothing");
        // Tested before the state names, so "*" in `from` means any state even if a state has that
        // name. Where it is not allowed, it is looked up like any other name.
        if (allowAny && *name == "*") {
            index = AnimatorTransition::AnyState;
            return true;
        }
        index = name->is_string() ? out.FindState(name->get_ref<const std::string&>()) : -1;
        if (index < 0) return reader.Fail(at + "/" + key, expected, JsonText::Describe(*name));
        return true;
    }

    // Transitions are stored once, in file order. Each index then goes to the any-state list or to
    // the list of the state it leaves, so file order becomes the order in which an animator tries
    // them.
    bool ReadTransitions(const Json& root) {
        const auto list = root.find("transitions");
        if (list == root.end()) return true;
        if (!list->is_array())
            return reader.Fail("/transitions", "an array of transitions", JsonText::Describe(*list));
        out.transitions.resize(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& value = (*list)[i];
            const std::string at = "/transitions/" + std::to_string(i);
            AnimatorTransition& t = out.transitions[i];
            if (!reader.Object(value, at, "a transition",
                               {"from", "to", "trigger", "exitTime", "duration", "canTransitionToSelf"}))
                return false;
            if (!StateName(value, "from", at, true, t.from) || !StateName(value, "to", at, false, t.to))
                return false;
            if (const auto trigger = value.find("trigger"); trigger != value.end()) {
                // A value that is not a string and a name that is not listed both end as -1 and
                // get the same error. A transition without the key skips this block and so passes
                // as having no trigger.
                t.trigger = trigger->is_string()
                                ? out.FindTrigger(AnimatorHash(trigger->get_ref<const std::string&>()))
                                : -1;
                if (t.trigger < 0)
                    return reader.Fail(at + "/trigger", "a name listed in /triggers",
                                       JsonText::Describe(*trigger));
            }
            if (!reader.Number(value, "exitTime", at, t.exitTime, false, 0.0f, FLT_MAX) ||
                !reader.Number(value, "duration", at, t.duration, false, 0.0f, FLT_MAX) ||
                !reader.Boolean(value, "canTransitionToSelf", at, t.canTransitionToSelf))
                return false;
            // A transition with neither would fire on every step and never let its state play.
            if (t.trigger < 0 && t.from == AnimatorTransition::AnyState)
                return reader.Fail(at, "a trigger on a transition from \"*\"", "none");
            // An exitTime of exactly 0 is refused as well: state time starts at 0, so it would be
            // met on entry.
            if (t.trigger < 0 && !(t.exitTime > 0.0f))
                return reader.Fail(at, "a trigger or an exitTime above 0", "neither");
            if (t.from == AnimatorTransition::AnyState)
                out.anyStateTransitions.push_back(static_cast<int>(i));
            else
                out.states[static_cast<std::size_t>(t.from)].transitions.push_back(static_cast<int>(i));
        }
        return true;
    }

public:
    bool clipLogged = false;  // a clip file named here was broken and logged its own line

private:
    AnimJsonReader& reader;
    AnimatorController& out;
};

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    const std::string& file) {
    AnimJsonReader reader(file);
    Json document;
    auto controller = std::make_shared<AnimatorController>();
    ControllerReader controllerReader(reader, *controller);
    // The document is read only if the text parsed. The controller may be partly filled on
    // failure, so it is not returned.
    if (!reader.Parse(text, document) || !controllerReader.Read(document)) {
        // One line per broken file: a broken clip's own line says what is wrong.
        if (!controllerReader.clipLogged) Log::Error(reader.Line());
        return nullptr;
    }
    // From here on it is shared as const, so the indices checked while reading stay valid for the
    // animators that use them.
    return controller;
}

std::shared_ptr<const AnimatorController> AssetLoader<AnimatorController>::Load(std::string_view name) {
    return AnimAssets::Controller(name);
}

}  // namespace Platform
