/*
 * Turns argv into one of three results: options to run with, a text to print, or a one-line error
 * with exit code 2. Parse first scans argv for options that lack a value, then lets CLI11 fill
 * flags and strings, turns the number strings into integers, checks which options go together, and
 * last asks the file system about scenes and files. The first check that fails ends the parse, so
 * the order decides which error a user with several mistakes sees. The path helpers share one
 * convention: an empty string means no objection, otherwise the string is the reason.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/assets/resources.h"

#ifndef TB_VERSION
// Used only when the build does not define TB_VERSION itself.
#define TB_VERSION "0.0.0"
#endif

namespace Trailblade {

namespace {

namespace fs = std::filesystem;

const char* const kDescription =
    "Trailblade: drag across the ground and the squad walks to the stroke. Opens a window when a\n"
    "display is there (DISPLAY or WAYLAND_DISPLAY), runs headless otherwise. Both modes start the\n"
    "game at the stored level number: the main scene, the level of that number.";

// The limits in this text are typed out, as they are in the --frames help and error message, so a
// change of MaxFrames has to be made in each of them.
const char* const kFooter =
    "\nHeadless, the game prints its flow (\"Create Level!\", \"Game Over!\") and one line per level\n"
    "outcome; Ctrl+C or SIGTERM finishes the frame, saves the profile and exits with status 0.\n"
    "\n"
    "Frames: the window runs until closed, a headless run 600 frames (10 s), a replay its own length\n"
    "(at most 10000000), a screenshot otherwise 1; --frames overrides each. With --replay, --record or\n"
    "--screenshot every frame is a 1/60 s step, so a recording plays back alike in either mode.\n"
    "\n"
    "In the window: drag with the left mouse button (or touch), F1 the debug overlay, F11 fullscreen\n"
    "and back, Esc or closing the window quits (--record saves then; Ctrl+C in the terminal too).\n"
    "Logs: information on stdout, warnings and errors on stderr; there is no log file.\n"
    "Profile (saved progress): prefs.json in $TRAILBLADE_DATA_DIR, else $XDG_DATA_HOME/trailblade,\n"
    "else ~/.local/share/trailblade. Assets: $TRAILBLADE_ASSETS, else the source tree's assets/.\n"
    "Exit status: 0 done, 1 the run failed (no window, a broken asset), 2 a bad command line or a\n"
    "broken assets/data/game_data.json.";

// A whole number in [min, max], digits only (no spaces, no exponent; a leading minus only when min < 0).
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t min, std::int64_t max) {
    // One minus is set aside for the digit check, and only if negative numbers are allowed: with
    // min 0, "-1" keeps its minus and fails as a non-digit, and "--5" fails for any min.
    const std::string_view digits = min < 0 && text.starts_with('-') ? text.substr(1) : text;
    // from_chars would stop quietly at the first odd character and has its own view of signs; this
    // turns away "", "+5" and "1e3" before it runs.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    // Reads the whole text, minus included. A number too long for 64 bits comes back as an error,
    // while 99999999999 fits and is caught by the comparison with max instead; no value is
    // narrowed before it has passed.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Empty when a file can be made or replaced at `path`, else why not.
std::string CannotWrite(const std::string& path) {
    // With an error_code the file system queries answer false on failure instead of throwing, so
    // trouble on the way ends up as one of the reasons below.
    std::error_code ec;
    const fs::path file(path);
    if (path.empty()) return "no file name given";
    // A path that ends in a slash, such as "out/", has no file name and counts as a folder whether
    // or not it exists.
    if (!file.has_filename() || fs::is_directory(file, ec)) return "it is a folder";
    // A bare name such as "a.png" has an empty parent path, which stands for the current folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    // Existence is asked before the kind, so "missing/a.png" and "play.json/a.png" get different
    // reasons.
    if (!fs::exists(folder, ec)) return "there is no folder " + Quoted(folder.string());
    if (!fs::is_directory(folder, ec)) return Quoted(folder.string()) + " is not a folder";
    if (::access(folder.c_str(), W_OK) != 0)
        return "the folder " + Quoted(folder.string()) + " is not writable";
    // A file that does not exist yet passes, since the folder's write permission is enough to
    // create it; one that is there must be writable itself.
    if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) return "the file is not writable";
    return {};
}

// Empty when the file at `path` can be read, else why not. Existence comes first, because a
// missing file would also fail the access check and get a misleading reason.
std::string CannotRead(const std::string& path) {
    std::error_code ec;
    const fs::path file(path);
    if (path.empty()) return "no file name given";
    if (!fs::exists(file, ec)) return "there is no such file";
    if (fs::is_directory(file, ec)) return "it is a folder";
    if (::access(file.c_str(), R_OK) != 0) return "the file is not readable";
    return {};
}

std::string SceneList() {
    std::vector<std::string> names;
    std::error_code ec;
    // If the folder cannot be opened, the error_code form gives an iterator already at its end,
    // and the list becomes "none".
    for (const fs::directory_entry& e : fs::directory_iterator(Platform::Resources::Root() / "scenes", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps the message the same from run to run.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    return list.empty() ? "none" : list;
}

// CLI11's own words for a parse failure, put the way the rest of the program's errors read.
std::string Describe(const CLI::ParseError& e, const CLI::App& app) {
    // Arguments CLI11 could not place. Only the first is named, and a lone "-" counts as an
    // argument, not as an option.
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        const std::vector<std::string> extras = app.remaining();
        const std::string first = extras.empty() ? std::string() : extras.front();
        if (first.size() > 1 && first[0] == '-') return "unknown option " + Quoted(first);
        return "unexpected argument " + Quoted(first);
    }
    std::string text = e.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        // "--frames: 1 required N missing"
        const std::size_t colon = text.find(':');
        // These two matches depend on the wording of CLI11's messages. If the wording differs, the
        // text falls through and is returned as CLI11 wrote it.
        if (colon != std::string::npos && text.find("missing") != std::string::npos)
            return text.substr(0, colon) + ": expected a value, found none";
        // "--frames: At Most 1 required but received 2"
        if (colon != std::string::npos && text.find("At Most") != std::string::npos)
            return text.substr(0, colon) + ": expected once, found more than once";
    }
    return text;
}

}  // namespace

std::string CommandLine::Version() {
    return std::string("trailblade ") + TB_VERSION;
}

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv) {
    Options o;
    // Numbers are taken as plain strings so that WholeNumber alone decides what is valid and the
    // error can quote exactly what was typed.
    std::string frames, seed, level;

    CLI::App app(kDescription, "trailblade");
    app.footer(kFooter);
    app.get_formatter()->column_width(24);
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", Version(), "Print the version and exit");

    // The groups are only headings in the help. What --headless refuses is set by the list of
    // names further down, so a new window option has to be added there too.
    const std::string both = "Both modes";
    const std::string window = "Window only";
    app.add_flag("--headless", o.headless, "Run without a window, even on a display")->group(both);
    app.add_option("--frames", frames, "Quit after N frames, 1 to 10000000 (defaults below)")
        ->type_name("N")
        ->group(both);
    app.add_option("--seed", seed, "Seed of the random generator, 0 to 4294967295 (default 0)")
        ->type_name("S")
        ->group(both);
    app.add_option("--level", level, "Play level number N this run (0 is the first; the stored one is kept)")
        ->type_name("N")
        ->group(both);
    app.add_option("--scene", o.scene, "Run assets/scenes/NAME.json instead of the game")
        ->type_name("NAME")
        ->group(both);
    app.add_flag("--demo", o.demo, "Run the demo diorama instead of the game")->group(both);
    app.add_flag("--hand", o.hand, "Show a hand where the finger touches (the F1 overlay switches it too)")
        ->group(both);
    app.add_option("--replay", o.replayPath, "Play the input recorded in FILE instead of live input")
        ->type_name("FILE")
        ->group(both);
    app.add_option("--record", o.recordPath, "Save the live input to FILE as a replay when the window closes")
        ->type_name("FILE")
        ->group(window);
    app.add_option("--screenshot", o.screenshotPath,
                   "Run the frames as fast as possible, save the last to FILE (PNG), quit")
        ->type_name("FILE")
        ->group(window);
    app.add_option("--probes", o.probesPath, "With --screenshot: where the screenshot test looks (JSON)")
        ->type_name("FILE")
        ->group(window);
    app.add_flag("--fullscreen", o.fullscreen, "Start fullscreen (F11 switches back and forth)")
        ->group(window);
    app.add_flag("--desktop-gl", o.desktopGl, "Ask for desktop OpenGL 3.3 core instead of OpenGL ES 3.0")
        ->group(window);
    app.add_flag("--overlay", o.overlay, "Start with the debug overlay shown (F1 shows and hides it)")
        ->group(window);

    Result result;
    // Returns a copy of `result` with `options` still empty, so `return fail(...)` is a complete
    // way out of Parse.
    const auto fail = [&result](std::string message) {
        result.exitCode = 2;
        result.error = std::move(message);
        return result;
    };
    // CLI11 hands an option its value whatever it looks like, so `--replay --frames 5` would read a replay
    // called "--frames": an option's value may not look like an option.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only the spelling "--name value" is looked up here; "--frames=5" matches no option name
        // and is left to CLI11. Since this scan runs before the parse, "--frames --help" reports a
        // missing value and prints no help.
        const CLI::Option* option =
            arg.starts_with("--") ? app.get_option_no_throw(std::string(arg)) : nullptr;
        if (option == nullptr || option->get_expected_min() == 0) continue;  // not an option, or a flag
        const std::string_view next = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
        // A dash followed by a digit is let through, so "--level -1" works and "--seed -1" gets
        // its range error from WholeNumber. An empty argument passes as well and is judged later.
        const bool looksLikeOption = next.size() > 1 && next[0] == '-' &&
                                     (next[1] == '-' || std::isalpha(static_cast<unsigned char>(next[1])));
        if (i + 1 >= argc || looksLikeOption)
            return fail(std::string(arg) + ": expected a value, found none");
        ++i;
    }
    // CLI11 reports help and version by throwing too. Both types derive from ParseError, so their
    // handlers have to stand before the general one.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.output = app.help();
        return result;
    } catch (const CLI::CallForVersion&) {
        result.output = Version() + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        return fail(Describe(e, app));
    }

    // The count, not the value, tells whether the option was given: a typed "--frames 0" is an
    // error, while 0 in the options means "not given".
    if (app.count("--frames") > 0) {
        const std::optional<std::int64_t> n = WholeNumber(frames, 1, MaxFrames);
        if (!n) return fail("--frames: expected a whole number from 1 to 10000000, found " + Quoted(frames));
        o.frames = static_cast<int>(*n);
    }
    if (app.count("--seed") > 0) {
        const std::optional<std::int64_t> n = WholeNumber(seed, 0, 4294967295LL);
        if (!n) return fail("--seed: expected a whole number from 0 to 4294967295, found " + Quoted(seed));
        o.seed = static_cast<std::uint32_t>(*n);
    }

    // Options that belong to one mode, or do not go together.
    for (const char* name :
         {"--record", "--screenshot", "--probes", "--fullscreen", "--desktop-gl", "--overlay"})
        if (o.headless && app.count(name) > 0)
            return fail(std::string(name) + " needs the window; it cannot be used with --headless");
    if (!o.probesPath.empty() && o.screenshotPath.empty()) return fail("--probes needs --screenshot");
    if (!o.recordPath.empty() && !o.replayPath.empty())
        return fail("--record cannot be used with --replay: a replay plays instead of live input");
    if (app.count("--level") > 0) {
        // The limits are those of a 32-bit int, so the cast below loses nothing; the negative
        // minimum is what makes WholeNumber accept a minus.
        const std::optional<std::int64_t> n = WholeNumber(level, -2147483647LL - 1, 2147483647LL);
        if (!n)
            return fail("--level: expected a whole number from -2147483648 to 2147483647, found " +
                        Quoted(level));
        o.level = static_cast<int>(*n);
    }
    if (o.demo && app.count("--scene") > 0) return fail("--demo cannot be used with --scene");
    // `level` is an optional, so level 0 counts as given. --demo with --scene has already failed
    // above, which leaves one culprit to name.
    if (o.level && (o.demo || app.count("--scene") > 0))
        return fail(std::string("--level cannot be used with ") + (o.demo ? "--demo" : "--scene") +
                    ": levels are the game's");
    if (!o.probesPath.empty() && !o.demo)
        return fail("--probes needs --demo: the probes are the demo diorama's");

    // Files and names, checked now rather than after a play.
    if (app.count("--scene") > 0) {
        // For "Demo" this is "scenes/Demo.json". Going by the count means that `--scene ""` is
        // refused rather than taken for the game.
        const std::string file = "scenes/" + o.scene + ".json";
        std::filesystem::path found;
        if (o.scene.empty() || !Platform::Resources::IsValidName(file) ||
            Platform::Resources::Find(file, found) != Platform::Resources::PathStatus::Found)
            return fail("--scene: no scene " + Quoted(o.scene) + " in " +
                        Platform::Resources::Label("scenes") + " (there: " + SceneList() + ")");
    }
    if (app.count("--replay") > 0) {
        const std::string why = CannotRead(o.replayPath);
        if (!why.empty()) return fail("--replay: cannot read " + Quoted(o.replayPath) + ": " + why);
    }
    // Nothing is created here, only permissions are looked at. An option given with an empty path
    // still reaches CannotWrite and fails there.
    for (const auto& [name, path] : {std::pair<const char*, const std::string*>{"--record", &o.recordPath},
                                     {"--screenshot", &o.screenshotPath},
                                     {"--probes", &o.probesPath}}) {
        if (app.count(name) == 0) continue;
        const std::string why = CannotWrite(*path);
        if (!why.empty()) return fail(std::string(name) + ": cannot write " + Quoted(*path) + ": " + why);
    }

    // 0 can only mean that --frames was absent, since its range starts at 1.
    if (!o.screenshotPath.empty() && o.replayPath.empty() && o.frames == 0)
        o.frames = 1;  // else the replay's length
    // The one place that sets `options`; each earlier return leaves them empty, which tells the
    // caller to stop.
    result.options = o;
    return result;
}

}  // namespace Trailblade
