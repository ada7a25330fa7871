/*
 * Checks how input scripts lay out events, survive a trip through JSON and refuse bad input. The
 * refusal tests work from tables: each case is loaded under its own LogCapture, and the complete
 * list of error lines is compared, so an extra line fails as surely as a wrong one. The file tests
 * work in a directory of their own, removed at the end.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/log.h"

namespace Platform {
namespace {

TEST(InputScript, StrokesAndTapsLayEventsOutByFrame) {
    InputScript script;
    const Vector2 points[] = {{0, 0}, {10, 0}, {20, 0}};
    // Gives a down at 5, moves at 8 and 11 and an up at 14. The tap and the hover are added
    // afterwards, out of frame order, to show that the list is sorted on insertion.
    script.Stroke(1, 5, points, 3);
    script.Tap(2, 5, {7, 7}, 0);  // down and up in one frame, after the stroke's own frame-5 event
    script.Hover(0, {1, 1});
    std::vector<std::string> got;
    for (const InputEvent& e : script.Events())
        got.push_back(std::to_string(e.frame) + " " + ToString(e.type) + " " + std::to_string(e.finger) +
                      " " + std::to_string(static_cast<int>(e.position.x)));
    // The hover was added last but comes first, and the tap's two events stand between the
    // stroke's frame 5 and frame 8.
    EXPECT_EQ(got, (std::vector<std::string>{"0 hover 0 1", "5 down 1 0", "5 down 2 7", "5 up 2 7",
                                             "8 move 1 10", "11 move 1 20", "14 up 1 20"}));
    // One past the up at frame 14.
    EXPECT_EQ(script.FrameCount(), 15);
    script.SetFrameCount(100);  // a recording also covers the quiet frames after its last event
    EXPECT_EQ(script.FrameCount(), 100);
}

TEST(InputScript, JsonKeepsEveryFieldExactly) {
    InputScript script;
    script.SetScreenSize(720, 1280);
    // One third has no exact decimal form and 1e-7 needs an exponent, so both would show digits
    // lost in writing or reading.
    script.Down(0, 1, {1.0f / 3.0f, 1e-7f});
    script.Up(1, 1, {FLT_MAX, -FLT_MAX});  // the float range's ends read back
    const Vector3 world[] = {{0.1f, -2.5f, 1e6f}};
    // One point with the default step: down at frame 2, up at frame 3. That makes 4 steps, fewer
    // than the 9 set next, so the stored length is tested too.
    script.WorldStroke(3, 2, world);
    script.SetFrameCount(9);
    std::optional<InputScript> back = InputScript::FromJson(script.ToJson(), "test");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, script);
    // Index 2 is the world stroke's down, after the screen down at frame 0 and the up at frame 1.
    EXPECT_TRUE(back->Events()[2].world);
}

TEST(InputScript, BadFilesAreRefusedWithOneLineNamingThePlace) {
    // Stops just before the value of "events"; each case that uses it adds the array and the
    // closing brace. Its length of 10 is what the case with frame 10 runs into.
    const std::string head = R"({"format": "trailblade-input", "version": 1, "frames": 10, "events": )";
    struct Case {
        std::string text;
        std::string error;
    };
    // Errors with a line and column come from the JSON parser, those with a pointer such as
    // /events/0/y from the checks after it. The last case gives its length, 31, because a plain C
    // string would end at the first NUL: 30 characters of JSON, then one NUL byte.
    const Case cases[] = {
        {"[1, 2",
         "Input script f.json: line 1, column 6 (byte 6): syntax error while parsing array - unexpected "
         "end of input; expected ']'"},
        {head + R"([{"frame": 1, "type": "down", "finger": 0, "x": 1e309, "y": 2}]})",
         "Input script f.json: line 1, column 122 (byte 122): number overflow parsing '1e309'"},
        {R"({"format": "other", "version": 1})",
         R"(Input script f.json: /format: expected "trailblade-input", found string "other")"},
        {head + R"([{"frame": 1, "type": "press", "finger": 0, "x": 1, "y": 2}]})",
         R"(Input script f.json: /events/0/type: expected one of "down", "move", "up", "hover", found string "press")"},
        {head +
             R"([{"frame": 4, "type": "down", "finger": 0, "x": 1, "y": 2}, {"frame": 2, "type": "up", "finger": 0, "x": 1, "y": 2}]})",
         "Input script f.json: /events/1/frame: expected an integer of at least 4, found number 2"},
        {head + R"([{"frame": 10, "type": "down", "finger": 0, "x": 1, "y": 2}]})",
         "Input script f.json: /events/0/frame: expected a frame below 10, found number 10"},
        {head + R"([{"frame": 1, "type": "down", "finger": -1, "x": 1, "y": 2}]})",
         "Input script f.json: /events/0/finger: expected an integer of at least 0, found number -1"},
        {head + R"([{"frame": 1, "type": "down", "finger": 1, "x": 1}]})",
         "Input script f.json: /events/0/y: expected a value, found nothing"},
        {head + R"([{"frame": 1, "type": "move", "finger": 1, "world": [1, "a", 2]}]})",
         R"(Input script f.json: /events/0/world/1: expected a number, found string "a")"},
        // Beyond the float range a coordinate would become infinity, and a saved replay null.
        {head + R"([{"frame": 1, "type": "down", "finger": 1, "x": 1e39, "y": 2}]})",
         "Input script f.json: /events/0/x: expected a number within float range, found number 1e+39"},
        {head + R"([{"frame": 1, "type": "move", "finger": 1, "world": [0, -3.5e38, 0]}]})",
         "Input script f.json: /events/0/world/1: expected a number within float range, found number "
         "-3.5e+38"},
        {head +
             R"([{"frame": 1, "type": "move", "finger": 1, "world": [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]}]})",
         "Input script f.json: /events/0/world: expected [x, y, z], found an array of 1 element"},
        {std::string("{\"format\": \"trailblade-input\"}\0\0", 31),
         "Input script f.json: line 1, column 31 (byte 31): unexpected NUL byte (text files hold none)"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_FALSE(InputScript::FromJson(c.text, "f.json").has_value()) << c.text;
        EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{c.error}) << c.text;
    }
}

// A replay is outside input: a FIFO in its place must not block the start, nor a huge file be read whole.
TEST(InputScript, LoadRefusesWhatIsNotASmallRegularFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("tb_input_load_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same id may have left, since mkfifo fails if the name
    // already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a load that
    // simply opened the file would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0644), 0);
    {
        // Only creates an empty file, because resize_file needs an existing one.
        std::FILE* f = std::fopen((dir / "huge.json").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // One byte over the limit: 64 MiB is 67108864 bytes, hence the 67108865 in the expected
    // message.
    fs::resize_file(dir / "huge.json", InputScript::maxFileBytes + 1);  // sparse
    struct Case {
        const char* file;
        std::string error;
    };
    const Case cases[] = {
        {"missing.json", ": cannot open the file: no such file"},
        {"pipe.json", ": cannot open the file: not a regular file"},
        {"huge.json", ": cannot open the file: larger than 64 MiB (67108865 bytes)"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_FALSE(InputScript::Load(dir / c.file).has_value()) << c.file;
        EXPECT_EQ(capture.Texts(LogLevel::Error),
                  std::vector<std::string>{"Input script " + (dir / c.file).string() + c.error});
    }
    InputScript script;
    script.Tap(0, 2, {1, 2});
    // Equality covers the stored length, and reading a file always sets it. Without this call the
    // original would hold 0 and the loaded script 4, from the up at frame 3.
    script.SetFrameCount(10);
    ASSERT_TRUE(script.Save(dir / "ok.json"));
    // Compares an optional with a plain script, so a failed load counts as unequal and needs no
    // check of its own.
    EXPECT_EQ(InputScript::Load(dir / "ok.json"), script);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Platform
