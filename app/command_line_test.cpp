/*
 * Runs argument lists through CommandLine::Parse against real files in a temporary folder and
 * compares the options, exit code and messages that come back. The two large tests are tables: a
 * new case is one more row, and the loop under the table holds the checks shared by its rows.
 * Since the folder's path is known only at run time, rows write "@" for it, and both the fixture's
 * Parse and the loops put the real path in. The scene tests also read the program's own assets and
 * expect a scene named Demo there.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Trailblade {
namespace {

namespace fs = std::filesystem;
using Options = CommandLine::Options;

// A folder with a replay to read and a sub-folder to write into; "@" in an argument stands for its path.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("trailblade_command_line_" + std::to_string(::getpid()));
        // Creates the parent folder along with "out", so the replay file below has a place to go.
        fs::create_directories(dir / "out");
        // The unnamed stream closes at the end of the statement, so the file is on disk before a
        // test starts. Its content does not matter: Parse asks whether a replay can be read, not
        // what is in it.
        std::ofstream(dir / "play.json") << "{}";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Takes the list by value, so the "@" is replaced in a copy and the table row keeps it for the
    // expected values.
    CommandLine::Result Parse(std::vector<std::string> args) const {
        // Parse starts reading at index 1, so slot 0 needs a program name. It goes in before any
        // pointer is taken, because an insert can move the strings.
        args.insert(args.begin(), "trailblade");
        std::vector<const char*> argv;
        for (std::string& a : args) {
            if (const std::size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, dir.string());
            // The pointer is taken after the replacement, which may reallocate the string; from
            // here on `args` stays unchanged until the call returns.
            argv.push_back(a.c_str());
        }
        return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
    }
    std::string At(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

// Starts from the defaults, so a row states only what differs from them. The parameter is a plain
// function pointer, which means the lambdas in the table cannot capture anything, the folder
// included.
Options With(void (*set)(Options&)) {
    Options o;
    set(o);
    return o;
}

TEST_F(CommandLineTest, GoodCommandLinesGiveTheirOptions) {
    struct Case {
        std::vector<std::string> args;
        Options expected;
    };
    // An empty second element expects the default options. Paths are left out of the rows and
    // filled in by the loop below.
    const std::vector<Case> cases = {
        {{}, {}},
        {{"--demo"}, With([](Options& o) { o.demo = true; })},
        // The game at another level number: negative numbers wrap backwards from the last level.
        {{"--level", "3"}, With([](Options& o) { o.level = 3; })},
        {{"--level", "-1"}, With([](Options& o) { o.level = -1; })},
        {{"--level=-2147483648"}, With([](Options& o) { o.level = -2147483647 - 1; })},
        {{"--frames", "1"}, With([](Options& o) { o.frames = 1; })},
        {{"--frames=10000000"}, With([](Options& o) { o.frames = CommandLine::MaxFrames; })},
        {{"--seed", "0"}, {}},
        {{"--seed", "4294967295"}, With([](Options& o) { o.seed = 4294967295u; })},
        {{"--headless", "--scene", "Demo", "--seed", "7"}, With([](Options& o) {
             o.headless = true;
             o.scene = "Demo";
             o.seed = 7;
         })},
        // The replay's file, then another option: each value stays with its own option.
        {{"--replay", "@/play.json", "--frames", "5"}, With([](Options& o) { o.frames = 5; })},
        // A screenshot is one frame unless told otherwise.
        {{"--demo", "--screenshot", "@/out/a.png", "--probes", "@/out/a.json", "--fullscreen", "--desktop-gl",
          "--overlay"},
         With([](Options& o) {
             o.demo = true;
             o.frames = 1;
             o.fullscreen = o.desktopGl = o.overlay = true;
         })},
        {{"--record", "@/out/play.json"}, {}},
        {{"--hand", "--headless"}, With([](Options& o) { o.hand = o.headless = true; })},
        // ... and a screenshot of a replay waits for the replay's end.
        {{"--replay", "@/play.json", "--screenshot", "@/out/a.png"}, {}},
    };
    for (const Case& c : cases) {
        // Adds the row's arguments to a failure message; without it a failure would not tell which
        // row it came from.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine::Result r = Parse(c.args);
        // An ASSERT, not an EXPECT, because the options are dereferenced further down.
        ASSERT_TRUE(r.options.has_value()) << r.error;
        Options expected = c.expected;
        // Paths come back as given.
        for (std::size_t i = 0; i + 1 < c.args.size(); ++i) {
            // The argument after args[i], with the same replacement as in Parse. Writing the bound
            // as i + 1 < size matters for the row without arguments, where size - 1 would wrap
            // round to a huge number.
            std::string value = c.args[i + 1];
            if (const std::size_t at = value.find('@'); at != std::string::npos)
                value.replace(at, 1, dir.string());
            // For {"--replay", "@/play.json", "--frames", "5"} only i = 0 matches a path option,
            // so replayPath is the one path expected.
            if (c.args[i] == "--replay") expected.replayPath = value;
            if (c.args[i] == "--record") expected.recordPath = value;
            if (c.args[i] == "--screenshot") expected.screenshotPath = value;
            if (c.args[i] == "--probes") expected.probesPath = value;
        }
        // Options has a defaulted ==, so a field added later is compared here without a change to
        // the test.
        EXPECT_EQ(*r.options, expected);
        EXPECT_TRUE(r.error.empty());
    }
}

// Every bad command line stops with status 2 and one line that names the option, the value and what is wrong.
TEST_F(CommandLineTest, BadCommandLinesAreNamedWithTheirReason) {
    // The shared start of the range errors; each row adds the quoted value, exactly as it was
    // typed.
    const std::string frames = "--frames: expected a whole number from 1 to 10000000, found ";
    const std::string seed = "--seed: expected a whole number from 0 to 4294967295, found ";
    // The expected errors may hold "@" too, wherever the message repeats a path.
    const struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frames", "-1"}, frames + "'-1'"},
        {{"--frames", "0"}, frames + "'0'"},
        {{"--frames", "abc"}, frames + "'abc'"},
        {{"--frames", "10000001"}, frames + "'10000001'"},
        {{"--frames", "99999999999"}, frames + "'99999999999'"},  // once cast to an int and run for ever
        {{"--frames", "4294967297"}, frames + "'4294967297'"},    // once wrapped round to one frame
        {{"--frames", "99999999999999999999999"}, frames + "'99999999999999999999999'"},
        {{"--frames", "+5"}, frames + "'+5'"},
        {{"--frames", "1e3"}, frames + "'1e3'"},
        {{"--frames", ""}, frames + "''"},
        {{"--frames"}, "--frames: expected a value, found none"},
        {{"--seed", "4294967296"}, seed + "'4294967296'"},
        {{"--seed", "-1"}, seed + "'-1'"},
        {{"--replay", "--frames", "5"}, "--replay: expected a value, found none"},
        {{"--replay", "@/nothing.json"}, "--replay: cannot read '@/nothing.json': there is no such file"},
        {{"--replay", "@/out"}, "--replay: cannot read '@/out': it is a folder"},
        {{"--record", "@/missing/play.json"},
         "--record: cannot write '@/missing/play.json': there is no folder '@/missing'"},
        {{"--record", "@/play.json/x.json"},
         "--record: cannot write '@/play.json/x.json': '@/play.json' is not a folder"},
        {{"--record", "@/out"}, "--record: cannot write '@/out': it is a folder"},
        {{"--screenshot", "@/missing/a.png"},
         "--screenshot: cannot write '@/missing/a.png': there is no folder '@/missing'"},
        {{"--headless", "--record", "@/out/p.json"},
         "--record needs the window; it cannot be used with --headless"},
        {{"--headless", "--fullscreen"}, "--fullscreen needs the window; it cannot be used with --headless"},
        {{"--headless", "--screenshot", "@/out/a.png"},
         "--screenshot needs the window; it cannot be used with --headless"},
        {{"--probes", "@/out/a.json"}, "--probes needs --screenshot"},
        {{"--record", "@/out/p.json", "--replay", "@/play.json"},
         "--record cannot be used with --replay: a replay plays instead of live input"},
        {{"--demo", "--scene", "Demo"}, "--demo cannot be used with --scene"},
        {{"--level", "2", "--demo"}, "--level cannot be used with --demo: levels are the game's"},
        {{"--level", "2", "--scene", "Demo"}, "--level cannot be used with --scene: levels are the game's"},
        {{"--level", "two"}, "--level: expected a whole number from -2147483648 to 2147483647, found 'two'"},
        {{"--level", "2147483648"},
         "--level: expected a whole number from -2147483648 to 2147483647, found '2147483648'"},
        {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 4294967295, found '-1'"},
        {{"--screenshot", "@/out/a.png", "--probes", "@/out/a.json"},
         "--probes needs --demo: the probes are the demo diorama's"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"abc"}, "unexpected argument 'abc'"},
        {{"--frames", "5", "6"}, "unexpected argument '6'"},
        {{"--frames", "5", "--frames", "6"}, "--frames: expected once, found more than once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine::Result r = Parse(c.args);
        // Empty options are what keeps the program from running; the exit code alone would not
        // show that.
        EXPECT_FALSE(r.options.has_value());
        EXPECT_EQ(r.exitCode, 2);
        std::string expected = c.error;
        // Replaces each "@", not just the first: the message for a missing folder names both the
        // file and the folder.
        for (std::size_t at; (at = expected.find('@')) != std::string::npos;)
            expected.replace(at, 1, dir.string());
        EXPECT_EQ(r.error, expected);
        // Messages are promised as a single line, so text from CLI11 with a line break in it would
        // fail here.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
        EXPECT_TRUE(r.output.empty());
    }
}

TEST_F(CommandLineTest, AMissingSceneNamesTheScenesThereAre) {
    const CommandLine::Result r = Parse({"--scene", "NoSuchScene"});
    EXPECT_EQ(r.exitCode, 2);
    // rfind with position 0 can match only at the start, so this tests a prefix. What follows
    // depends on which scenes the assets hold, and the next check looks for just one of them.
    EXPECT_EQ(r.error.rfind("--scene: no scene 'NoSuchScene' in assets/scenes (there: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("Demo"), std::string::npos) << r.error;
    EXPECT_EQ(Parse({"--scene", "../scenes/Demo"}).exitCode, 2);  // names stay inside the asset folder
}

// --help lists every option with its limits and the window's controls; --help and --version exit with 0.
TEST_F(CommandLineTest, HelpAndVersionPrintAndStop) {
    // The long and the short spelling must give the same result.
    for (const char* flag : {"--help", "-h"}) {
        const CommandLine::Result r = Parse({flag});
        EXPECT_FALSE(r.options.has_value());
        EXPECT_EQ(r.exitCode, 0);
        // Looks for pieces, not the whole text, so the help can be reworded. "--frames N" also
        // pins the placeholder set with type_name, while "Esc" and "prefs.json" come from the
        // footer.
        for (const char* text : {"--headless",
                                 "--frames N",
                                 "--seed S",
                                 "--scene NAME",
                                 "--demo",
                                 "--level N",
                                 "--replay FILE",
                                 "--record FILE",
                                 "--screenshot FILE",
                                 "--probes FILE",
                                 "--fullscreen",
                                 "--desktop-gl",
                                 "--overlay",
                                 "--hand",
                                 "--version",
                                 "1 to 10000000",
                                 "0 to 4294967295",
                                 "F1",
                                 "F11",
                                 "Esc",
                                 "prefs.json"})
            EXPECT_NE(r.output.find(text), std::string::npos) << text;
    }
    // Version output goes through `output` with exit code 0, as help does, and leaves the options
    // empty.
    const CommandLine::Result v = Parse({"--version"});
    EXPECT_FALSE(v.options.has_value());
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.output, CommandLine::Version() + "\n");
    // Only the part before the number is fixed, since the build may define any version.
    EXPECT_EQ(v.output.rfind("trailblade ", 0), 0u);
}

}  // namespace
}  // namespace Trailblade
