/*
 * Checks how animator controllers and clips load, judging by the objects returned and the lines
 * logged. A table of broken controller texts goes straight to AnimatorController::Parse, and the
 * whole log must equal the one expected line. A second test writes its own small asset folder,
 * points Resources at it and follows which lookups log, stay quiet or are remembered. The last one
 * loads the shipped controllers, then walks the files directly under assets/anim, and expects an
 * empty log. Each test creates its own LogCapture before the first load it wants to observe.
 */
#include "platform/anim/anim_assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"

namespace Platform {
namespace {

// One row of the table. The name is also the suffix of the generated test's name, so it must be
// unique and hold only letters, digits or underscores.
struct BrokenFile {
    const char* name;
    const char* text;
    const char* line;  // the one error line, after "t.controller.json: "
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of BrokenFile; without it the report would show the raw bytes of the struct.
void PrintTo(const BrokenFile& c, std::ostream* os) {
    *os << c.name;
}

class BrokenController : public testing::TestWithParam<BrokenFile> {};

// Comparing the full list of lines, level included, makes a surplus line fail the test just as a
// missing or differently worded one does.
TEST_P(BrokenController, GivesOneErrorLineAndNoController) {
    LogCapture capture;
    EXPECT_EQ(AnimatorController::Parse(GetParam().text, "t.controller.json"), nullptr);
    EXPECT_EQ(capture.Lines(), (std::vector<LogCapture::Line>{
                                   {LogLevel::Error, std::string("t.controller.json: ") + GetParam().line}}));
}

// A valid one-state controller differs from each case below in one place.
#define STATE_A R"({"name": "A", "clip": {"duration": 1}})"
// 129 arrays, one more than a file may nest (the document's own three make 132), and 20.
#define TEN "[[[[[[[[[["
// The text before the value leaves an object, an array and an object open and is 60 characters
// long. The 126th bracket therefore reaches depth 3 + 126 = 129 at column 60 + 126 = 186, the
// place the TooDeep case expects. The brackets are left unclosed, since parsing has to stop before
// their end.
#define DEEP                                        \
    TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN \
        "[[[[[[[[["                                 \
        "1"
// Depth 3 + 20 = 23 is under the limit, so this text parses and is refused later as a value of the
// wrong type. The message describes just the outermost array, which has one element, whatever lies
// inside it.
#define NESTED TEN TEN "1]]]]]]]]]]]]]]]]]]]]"

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenController,
    testing::Values(
        BrokenFile{"Syntax", "{\"states\": [\n  }",
                   "line 2, column 3 (byte 16): syntax error while parsing value - unexpected '}'; expected "
                   "'[', '{', or a literal"},
        BrokenFile{"NoStates", "{}", "/states: expected a non-empty array of states, found nothing"},
        BrokenFile{"UnknownMember", R"({"states": [{"name": "A", "clip": {"duration": 1}, "speeed": 2}]})",
                   "/states/0/speeed: expected a member of a state (name, clip, speed), found \"speeed\""},
        BrokenFile{"NegativeSpeed", R"({"states": [{"name": "A", "clip": {"duration": 1}, "speed": -1}]})",
                   "/states/0/speed: expected a number from 0 to 100, found -1"},
        BrokenFile{"HugeSpeed", R"({"states": [{"name": "A", "clip": {"duration": 1}, "speed": 1e20}]})",
                   "/states/0/speed: expected a number from 0 to 100, found 1e+20"},
        BrokenFile{"SpeedBeyondDouble",
                   R"({"states": [{"name": "A", "clip": {"duration": 1}, "speed": 1e309}]})",
                   "line 1, column 65 (byte 65): number overflow parsing '1e309'"},
        BrokenFile{"TooDeep", R"({"states": [{"name": "A", "clip": {"duration": 1}, "speed": )" DEEP "}]}",
                   "line 1, column 186 (byte 186): nesting deeper than 128 arrays and objects"},
        BrokenFile{"DeepValue",
                   R"({"states": [{"name": "A", "clip": {"duration": 1}, "speed": )" NESTED "}]}",
                   "/states/0/speed: expected a number from 0 to 100, found an array of 1 element"},
        BrokenFile{"EmptyClipName", R"({"states": [{"name": "A", "clip": ""}]})",
                   "/states/0/clip: expected a clip name inside the asset folder, found \"\""},
        BrokenFile{
            "RefusedClipName", R"({"states": [{"name": "A", "clip": "../../etc/passwd"}]})",
            "/states/0/clip: expected a clip name inside the asset folder, found \"../../etc/passwd\""},
        BrokenFile{"DuplicateState", R"({"states": [)" STATE_A "," STATE_A "]}",
                   "/states/1/name: expected a state name not used before, found \"A\""},
        BrokenFile{
            "MissingClipFile", R"({"states": [{"name": "A", "clip": "no_such_clip"}]})",
            "/states/0/clip: expected the name of a readable clip under anim/, found \"no_such_clip\""},
        BrokenFile{"ZeroDuration", R"({"states": [{"name": "A", "clip": {"duration": 0}}]})",
                   "/states/0/clip/duration: expected a number of at least 0.001, found 0"},
        BrokenFile{"TinyDuration", R"({"states": [{"name": "A", "clip": {"duration": 1e-30}}]})",
                   "/states/0/clip/duration: expected a number of at least 0.001, found 1e-30"},
        BrokenFile{
            "KeyBeyondFloat",
            R"({"states": [{"name": "A", "clip": {"duration": 1, "curves": [{"node": "arm", "property":
                      "rotation", "keys": [{"time": 0, "value": [0, 1e39, 0]}]}]}}]})",
            "/states/0/clip/curves/0/keys/0/value/1: expected a number within float range, found 1e+39"},
        BrokenFile{"EventParameterBeyondFloat",
                   R"({"states": [{"name": "A", "clip": {"duration": 1, "events": [{"time": 0, "name": "Hit",
                      "float": -1e39}]}}]})",
                   "/states/0/clip/events/0/float: expected a number within float range, found -1e+39"},
        BrokenFile{"KeysOutOfOrder",
                   R"({"states": [{"name": "A", "clip": {"duration": 1, "curves": [{"node": "arm", "property":
                      "position", "keys": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.25, "value": [0, 1, 0]}]}]}}]})",
                   "/states/0/clip/curves/0/keys/1/time: expected a time after 0.5, found 0.25"},
        BrokenFile{"ShortVector",
                   R"({"states": [{"name": "A", "clip": {"duration": 1, "curves": [{"node": "arm", "property":
                      "scale", "keys": [{"time": 0, "value": [1, 1]}]}]}}]})",
                   "/states/0/clip/curves/0/keys/0/value: expected an array of 3 numbers, found [1,1]"},
        BrokenFile{"UnknownProperty",
                   R"({"states": [{"name": "A", "clip": {"duration": 1, "curves": [{"node": "arm", "property":
                      "colour", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}}]})",
                   "/states/0/clip/curves/0/property: expected \"position\", \"rotation\" or \"scale\", "
                   "found \"colour\""},
        BrokenFile{
            "EventAfterEnd",
            R"({"states": [{"name": "A", "clip": {"duration": 1, "events": [{"time": 2, "name": "Hit"}]}}]})",
            "/states/0/clip/events/0/time: expected a number from 0 to 1, found 2"},
        BrokenFile{"UnknownTarget",
                   R"({"states": [)" STATE_A R"(], "transitions": [{"from": "A", "to": "Jump",
                      "exitTime": 1}]})",
                   "/transitions/0/to: expected a state name, found \"Jump\""},
        BrokenFile{"UndeclaredTrigger",
                   R"({"states": [)" STATE_A R"(], "transitions": [{"from": "*", "to": "A",
                      "trigger": "Go"}]})",
                   "/transitions/0/trigger: expected a name listed in /triggers, found \"Go\""},
        BrokenFile{"AnyStateWithoutTrigger",
                   R"({"states": [)" STATE_A R"(], "transitions": [{"from": "*", "to": "A",
                      "exitTime": 1}]})",
                   "/transitions/0: expected a trigger on a transition from \"*\", found none"},
        BrokenFile{"NeverFires",
                   R"({"triggers": ["Go"], "states": [)" STATE_A R"(], "transitions": [{"from": "A",
                      "to": "A"}]})",
                   "/transitions/0: expected a trigger or an exitTime above 0, found neither"}),
    [](const testing::TestParamInfo<BrokenFile>& p) { return std::string(p.param.name); });

#undef STATE_A
#undef TEN
#undef DEEP
#undef NESTED

// Five lookups run twice in a folder with two broken clips, two controllers naming the same broken
// one, and a valid hero. The ten calls must give four error lines: the second pass adds none, and
// the missing controller is quiet in both.
TEST(AnimAssets, BrokenFilesLogOnceEachAndANewRootStartsAfresh) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "tb_anim_assets_root";
    // Leftovers of an interrupted run go first, so that the folder holds just the files written
    // below.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "anim");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    auto write = [&](const char* file, const char* text) { std::ofstream(root / "anim" / file) << text; };
    // JSON keeps numbers and booleans apart, so 1 does not pass for true.
    write("bad.clip.json", R"({"duration": 1, "loop": 1})");
    write("overflow.clip.json", R"({"duration": 1e309})");
    write("uses_bad.controller.json", R"({"states": [{"name": "A", "clip": "bad"}]})");
    write("also_uses_bad.controller.json", R"({"states": [{"name": "B", "clip": "bad"}]})");
    write("hero.controller.json", R"({"states": [{"name": "Only", "clip": {"duration": 1}}]})");

    LogCapture capture;
    // Has to come before SetRoot: the later lookup of the same name can then show that the change
    // of root discards what was cached.
    ASSERT_NE(AnimAssets::Controller("hero"), nullptr);  // the shipped one, cached
    Resources::SetRoot(root);
    // The order matters in the first pass. uses_bad is the first to need bad.clip.json, so the
    // clip's line is logged and the controller adds none; also_uses_bad then meets the remembered
    // failure and logs a line of its own. Swapping the two would change the expected text.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(AnimAssets::Controller("uses_bad"), nullptr);
        EXPECT_EQ(AnimAssets::Controller("also_uses_bad"), nullptr);
        EXPECT_EQ(AnimAssets::Controller("../secret"), nullptr);
        EXPECT_EQ(AnimAssets::Controller("no_such_controller"), nullptr);  // missing: quiet
        EXPECT_EQ(AnimAssets::Clip("overflow"), nullptr);
    }
    // Taken while the temporary root is still set; the shared pointer keeps the controller alive
    // after the folder is deleted.
    const auto replaced = AnimAssets::Controller("hero");
    // The cleanup precedes the assertions because a failed ASSERT_NE returns at once, which would
    // leave later tests with a root in the temporary folder.
    Resources::SetRoot({});
    std::filesystem::remove_all(root);

    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->states.front().name, "Only") << "read under the new root, not the cached one";
    // Both order and count must match. In the overflow text the number takes columns 14 to 18, and
    // the parser reports its last character.
    EXPECT_EQ(
        capture.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "assets/anim/bad.clip.json: /loop: expected true or false, found 1",  // not the controller's too
            // The clip's failure was remembered and logs nothing again: this controller says why it fails.
            "assets/anim/also_uses_bad.controller.json: /states/0/clip: expected the name of a readable clip "
            "under anim/, found \"bad\"",
            "Animation: refused controller name \"../secret\": asset names are relative paths inside the "
            "asset folder",
            "assets/anim/overflow.clip.json: line 1, column 18 (byte 18): number overflow parsing '1e309'"}));
}

// The controllers the game's units use: each loads without a message, answers the triggers the game fires,
// has the state names the game tests, and every attack clip ends with the event that lets its attack routine
// go on (a missing one would leave the unit waiting for ever).
struct ShippedController {
    const char* name;
    // Checked apart from the states: "enemy" must know the trigger "Idle" although no state of
    // that name is asked for.
    std::vector<const char*> triggers;
    std::vector<const char*> states;
    // The event must be the last in the clip and fall exactly on the clip's duration.
    std::vector<std::pair<const char*, const char*>> endEvents;  // state, event at the end of its clip
};

// Goes from each controller to its triggers and states, then from a state to its clip and that
// clip's last event. A lookup that finds nothing shows as a negative index, hence the comparisons
// with 0.
TEST(AnimAssets, ShippedControllersAnswerWhatTheGameUses) {
    const std::vector<ShippedController> shipped{
        {"hero",
         {"Idle", "Move", "Attack", "Die", "Win"},
         {"Idle", "Move", "Attack", "Die", "Win"},
         {{"Attack", "OnAttackComplete"}}},
        {"hero_ranged",
         {"Idle", "Move", "Attack", "Die", "Win"},
         {"Idle", "Move", "Attack", "Die", "Win"},
         {{"Attack", "OnAttackComplete"}}},
        {"enemy",
         {"Idle", "Move", "Attack", "Dance"},
         {"Move", "Dance", "Attack"},
         {{"Attack", "OnAttackComplete"}}},
        {"enemy_ranged",
         {"Idle", "Move", "Attack", "Dance"},
         {"Move", "Dance", "Attack"},
         {{"Attack", "OnAttackComplete"}}},
        {"dragon",
         {"Idle", "Atk1", "Atk2", "Dance"},
         {"Idle", "Atk1", "Atk2", "Dance"},
         {{"Atk1", "OnAttackFireballComplete"}, {"Atk2", "OnAttackFireSpreadCompleteAnimation"}}},
    };
    LogCapture capture;
    for (const ShippedController& s : shipped) {
        // Adds the controller's name to failures inside the loop, where trigger and state names
        // repeat from one controller to the next.
        SCOPED_TRACE(s.name);
        AssetRef<AnimatorController> ref;
        // A missing file logs nothing, so the last line is shown only if there is one. The test
        // has to stop here on failure because ref is dereferenced below.
        ASSERT_TRUE(ref.Load(s.name)) << (capture.Lines().empty() ? "" : capture.Lines().back().text);
        for (const char* trigger : s.triggers)
            EXPECT_GE(ref->FindTrigger(AnimatorHash(trigger)), 0) << trigger;
        for (const char* state : s.states) EXPECT_GE(ref->FindState(state), 0) << state;
        for (const auto& [state, event] : s.endEvents) {
            const int index = ref->FindState(state);
            // Stops before the index is used: a negative one cast to size_t would become a huge
            // subscript.
            ASSERT_GE(index, 0);
            const AnimationClip& clip = *ref->states[static_cast<std::size_t>(index)].clip;
            // back() on an empty vector is undefined behaviour, so an empty list has to end the
            // test here.
            ASSERT_FALSE(clip.events.empty());
            // Events are sorted by time and ties keep their file order, so of several events at
            // the very end this is the one written last.
            EXPECT_EQ(clip.events.back().name, event);
            // Exact equality works because both numbers are read into floats by the same route, so
            // the same decimal text gives the same value.
            EXPECT_EQ(clip.events.back().time, clip.duration);
        }
    }
    // And nothing else under assets/anim is broken.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(TB_SOURCE_ASSET_DIR) + "/anim")) {
        const std::string file = entry.path().filename().string();
        // Splits at the first dot: "hero.controller.json" gives the base "hero" and the kind
        // ".controller.json". Splitting at the last dot would give ".json" for controllers and
        // clips alike.
        const auto dot = file.find('.');
        const std::string base = file.substr(0, dot);
        const std::string kind = file.substr(dot);
        if (kind == ".controller.json")
            EXPECT_NE(AnimAssets::Controller(base), nullptr) << file;
        else if (kind == ".clip.json")
            EXPECT_NE(AnimAssets::Clip(base), nullptr) << file;
        else
            ADD_FAILURE() << "unexpected file " << file;
    }
    // The streamed text is evaluated only when the check fails, so front() runs only when there is
    // at least one line.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
}

}  // namespace
}  // namespace Platform
