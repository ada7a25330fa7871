#pragma once
// The program's command line: one set of options for the window and the headless run, parsed with CLI11.
// Parse() only reads: it checks every value (numbers in range, the replay there to read, the record,
// screenshot and probes files writable, the scene there) and says what is wrong in one line, so a bad command
// line stops before any window opens. Exit codes: 0 after --help or --version, 2 for a bad command line.

#include <cstdint>
#include <optional>
#include <string>

namespace Trailblade {

class CommandLine {
public:
    static constexpr int MaxFrames = 10'000'000;  // about 46 hours at 60 steps per second

    struct Options {
        bool headless = false;
        int frames = 0;            // 1..MaxFrames; 0 when not given (the replay's length, or until closed)
        std::uint32_t seed = 0;    // the shared random generator's seed, both modes
        std::string scene;         // a scene under assets/scenes; empty: the game (or the demo with --demo)
        bool demo = false;         // the demo diorama instead of the game
        std::optional<int> level;  // play this level number this run; the stored one is kept
        std::string replayPath;    // input to play instead of live input, both modes
        std::string recordPath;    // the window's live input, saved on quit
        std::string screenshotPath;
        std::string probesPath;
        bool fullscreen = false;
        bool desktopGl = false;
        bool overlay = false;
        bool hand = false;  // the hand cursor overlay shows the finger, both modes
        bool operator==(const Options&) const = default;
    };

    struct Result {
        std::optional<Options> options;  // set when the program should run
        int exitCode = 0;                // when `options` is empty
        std::string output;              // --help or --version text, for stdout
        std::string error;               // one line, for stderr
    };

    static Result Parse(int argc, const char* const* argv);
    static std::string Version();  // "trailblade X.Y.Z"
};

}  // namespace Trailblade
