/*
 * Drives the real preference store against a temporary folder and checks values, file bytes and
 * log lines together. The store is static, so what one step loads or sets stays until
 * SetDirectory() or Reload() drops it; the tests use those two calls to make the store read from
 * disk again. Log lines are counted through LogCapture, whose place in a test decides which calls
 * it covers. Two tests fork children: one saves under a file size limit, the other is killed at
 * varied moments while saving, and the parent then inspects the file that is left.
 */
#include "platform/prefs/player_prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

// Gives nullopt when the file cannot be opened and an empty string for an empty file, so a
// comparison with expected content also fails if the file is gone.
std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. Binary mode and a std::string keep the bytes as given, including the
// NUL bytes of one bad-file case.
void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Each test gets a fresh folder; the store is pointed at it, so nothing touches the real data folder.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "tb_prefs_XXXXXX").string();
        // mkdtemp() overwrites the six X characters in place, which is why the pattern is a
        // mutable string and is read back afterwards as the folder name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        PlayerPrefs::SetDirectory(dir);
    }
    // The store leaves the folder before the folder is removed, so no later use in this process
    // points at a deleted path. The error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        PlayerPrefs::SetDirectory({});
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path File() const { return dir / PlayerPrefs::fileName; }
    // Must match the temporary name Save() uses, or the checks that no temporary file is left
    // would pass without proving anything.
    fs::path TempFile() const { return dir / (std::string(PlayerPrefs::fileName) + ".tmp"); }

    fs::path dir;
};

TEST_F(PlayerPrefsTest, SavedEntriesSurviveAReloadAndUseTheDocumentedLayout) {
    // The keys cover one name that is a prefix of another, a slash, a tilde, a space and a
    // non-ASCII letter; the values include both ends of the 32-bit range.
    const std::vector<std::pair<std::string, std::int32_t>> entries = {
        {"g_l", 12}, {"g_l_r", -1}, {"gold", INT_MAX}, {"gem", INT_MIN}, {"vibration", 0}, {"a/b~c é", 7}};
    for (const auto& [key, value] : entries) PlayerPrefs::SetInt(key, value);
    PlayerPrefs::SetInt("gold", 250);  // overwrite keeps one entry
    LogCapture capture;
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(TempFile()));

    PlayerPrefs::SetInt("gold", 1);  // unsaved: Reload drops it
    PlayerPrefs::Reload();
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        // The list still holds INT_MAX for gold, but 250 was set before the save and the unsaved 1
        // must be gone.
        EXPECT_EQ(PlayerPrefs::GetInt(key), key == "gold" ? 250 : value) << key;
    }
    EXPECT_TRUE(capture.Lines().empty());

    const nlohmann::json onDisk = nlohmann::json::parse(ReadFile(File()).value());
    // Two top-level fields and no more: the loader rejects an unknown field, so an extra one
    // written by Save() would make its own file unreadable.
    EXPECT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk.at("version"), 1);
    EXPECT_EQ(onDisk.at("entries").size(), entries.size());
    EXPECT_EQ(onDisk.at("entries").at("gem"), INT_MIN);
}

TEST_F(PlayerPrefsTest, MissingFileIsAnEmptyStoreWithoutComplaint) {
    LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 0);
    // A different default on the second call shows that the first call did not store its default
    // of 0 as an entry.
    EXPECT_EQ(PlayerPrefs::GetInt("gold", 42), 42);
    EXPECT_FALSE(PlayerPrefs::HasKey("gold"));
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(fs::exists(File()));  // reading never creates the file
}

TEST_F(PlayerPrefsTest, StoreHoldingOnlyGoldReadsZeroForTheRest) {
    WriteFile(File(), R"({"version":1,"entries":{"gold":250}})");
    PlayerPrefs::SetDirectory(dir);  // loads lazily from here on first use
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 250);
    for (const char* key : {"g_l", "g_l_r", "gem", "vibration", "sound"})
        EXPECT_EQ(PlayerPrefs::GetInt(key), 0);
}

TEST_F(PlayerPrefsTest, DeletionsPersistOnlyAfterSave) {
    PlayerPrefs::SetInt("gold", 5);
    PlayerPrefs::SetInt("gem", 6);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::DeleteKey("gold");
    // Deleting a key that was never set has to be harmless.
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("gold"));
    PlayerPrefs::Reload();
    // The deletion was in memory only, so the reload brings 5 back from the file.
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 5);

    PlayerPrefs::DeleteKey("gold");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("gold"));
    EXPECT_EQ(PlayerPrefs::GetInt("gem"), 6);

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("gem"));
    // An emptied store still writes "entries" as an empty object; without that field the next load
    // would refuse the file with "/entries: missing".
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File()).value()).at("entries"), nlohmann::json::object());
}

TEST_F(PlayerPrefsTest, KeyThatIsNotUtf8IsRefusedAndSavingStillWorks) {
    LogCapture capture;
    // The byte 0xFF cannot occur in UTF-8 at all, while the next key uses a two-byte form of a
    // character that must be coded in one.
    PlayerPrefs::SetInt("bad\xff", 1);
    PlayerPrefs::SetInt("over\xc0\xaf", 1);  // overlong '/'
    PlayerPrefs::SetInt("gold", 3);
    // One error for each refused key, and none for gold. The count is taken before HasKey() is
    // called with a bad key.
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 2u);
    EXPECT_FALSE(PlayerPrefs::HasKey("bad\xff"));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 3);
}

// One row of the table below: the bytes put on disk and the text expected after the common warning
// prefix.
struct BadFile {
    const char* name;
    std::string content;
    std::string problem;  // expected tail of the warning (whole for layout faults, a fragment for syntax)
    // True compares the whole text. False searches for a fragment, which leaves the rest of the
    // syntax error message free to vary.
    bool exact;
};

TEST_F(PlayerPrefsTest, BadFilesReadAsEmptyWithOneWarningAndStayOnDiskUntilSaved) {
    // The positions can be worked out from the text. The small valid document is 34 bytes, so the
    // first padding NUL is byte 35, and 34 + 1048576 spaces give 1048610 bytes. In the nesting
    // case the first bracket is byte 32 at depth 3, so depth 129 is reached at byte 32 + 126 =
    // 158. The long text is cut after 40 characters, the opening quote and 39 letters. In a path,
    // "~" becomes "~0" and "/" becomes "~1".
    const std::vector<BadFile> cases = {
        {"empty file", "", "unexpected end of input", false},
        {"truncated in a key", R"({"version":1,"entries":{"gold":5,"ge)", "missing closing quote", false},
        {"truncated after a value", R"({"version":1,"entries":{"gold":5)", "unexpected end of input", false},
        {"garbage", "gold=5\n", "syntax error", false},
        {"trailing junk", R"({"version":1,"entries":{}} x)", "syntax error", false},
        {"invalid utf-8", "{\"version\":1,\"entries\":{\"g\xff\":1}}", "invalid string", false},
        {"top level array", "[1,2]", "expected an object at the top level, found array", true},
        {"top level number", "5", "expected an object at the top level, found number 5", true},
        {"no version", R"({"entries":{}})", "/version: missing", true},
        {"newer version", R"({"version":2,"entries":{}})", "/version: expected 1, found number 2", true},
        {"version as text", R"({"version":"1","entries":{}})", R"(/version: expected 1, found string "1")",
         true},
        {"version fraction", R"({"version":1.0,"entries":{}})", "/version: expected 1, found number 1.0",
         true},
        {"no entries", R"({"version":1})", "/entries: missing", true},
        {"entries array", R"({"version":1,"entries":[]})", "/entries: expected an object, found array", true},
        {"unknown field", R"({"version":1,"entries":{},"extra":0})", "/extra: unexpected field", true},
        {"entry text", R"({"version":1,"entries":{"gold":5,"gem":"5"}})",
         R"(/entries/gem: expected a 32-bit integer, found string "5")", true},
        {"entry fraction", R"({"version":1,"entries":{"gold":1.5}})",
         "/entries/gold: expected a 32-bit integer, found number 1.5", true},
        {"entry boolean", R"({"version":1,"entries":{"sound":true}})",
         "/entries/sound: expected a 32-bit integer, found boolean", true},
        {"entry null", R"({"version":1,"entries":{"sound":null}})",
         "/entries/sound: expected a 32-bit integer, found null", true},
        {"entry above int32", R"({"version":1,"entries":{"gold":2147483648}})",
         "/entries/gold: expected a 32-bit integer, found number 2147483648", true},
        {"entry below int32", R"({"version":1,"entries":{"gold":-2147483649}})",
         "/entries/gold: expected a 32-bit integer, found number -2147483649", true},
        {"entry long text", R"({"version":1,"entries":{"gold":")" + std::string(100, 'a') + R"("}})",
         "/entries/gold: expected a 32-bit integer, found string \"" + std::string(39, 'a') + "...", true},
        {"pointer escaping", R"({"version":1,"entries":{"a/b~c":[]}})",
         "/entries/a~1b~0c: expected a 32-bit integer, found array", true},
        // The parser would stop at the first NUL and take the text before it for the whole file.
        {"nul padding", std::string(R"({"version":1,"entries":{"gold":5}})") + std::string(4, '\0'),
         "line 1, column 35 (byte 35): unexpected NUL byte (text files hold none)", true},
        {"number beyond double", R"({"version":1,"entries":{"gold":1e309}})",
         "line 1, column 36 (byte 36): number overflow parsing '1e309'", true},
        {"nesting", R"({"version":1,"entries":{"gold":)" + std::string(200, '[') + "}}",
         "line 1, column 158 (byte 158): nesting deeper than 128 arrays and objects", true},
        {"over 1 MiB", R"({"version":1,"entries":{"gold":5}})" + std::string(1 << 20, ' '),
         "cannot read: larger than 1 MiB (1048610 bytes)", true},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        WriteFile(File(), bad.content);
        // The same folder is set again on purpose: it drops the entries kept from the previous
        // case, so the next read loads the file just written.
        PlayerPrefs::SetDirectory(dir);
        // Loading is lazy, so the capture can start after SetDirectory() and still catch the
        // warning, which comes with the first GetInt().
        LogCapture capture;

        EXPECT_EQ(PlayerPrefs::GetInt("gold"),
                  0);  // nothing of a bad file is taken, not even the good entries
        EXPECT_FALSE(PlayerPrefs::HasKey("gold"));
        PlayerPrefs::SetInt("gem", 9);  // in memory only
        // Three calls but one line: the failed load counts as done and is not tried again on each
        // use.
        ASSERT_EQ(capture.Lines().size(), 1u);
        const LogCapture::Line& line = capture.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Warning);
        const std::string prefix = "PlayerPrefs: ignoring " + File().string() + ": ";
        // This has to stop the test on a mismatch, because substr() below throws if the line is
        // shorter than the prefix.
        ASSERT_EQ(line.text.substr(0, prefix.size()), prefix) << line.text;
        const std::string problem = line.text.substr(prefix.size());
        if (bad.exact) {
            EXPECT_EQ(problem, bad.problem);
        } else {
            EXPECT_NE(problem.find(bad.problem), std::string::npos) << problem;
        }
        EXPECT_EQ(ReadFile(File()), bad.content);  // reading leaves the bad file as it was

        ASSERT_TRUE(PlayerPrefs::Save());  // only a full save replaces it
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("gem"), 9);
        // Still the one warning from the first load, so neither the save nor the reload of the new
        // file logged anything.
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
}

TEST_F(PlayerPrefsTest, FolderInPlaceOfTheFileWarnsOnLoadAndFailsToSave) {
    // A regular file cannot be renamed onto a folder, so this save gets as far as its rename step
    // and fails there.
    fs::create_directory(File());
    LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 0);
    ASSERT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(capture.Texts(LogLevel::Warning)[0].find("cannot read"), std::string::npos);

    PlayerPrefs::SetInt("gold", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    ASSERT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(capture.Texts(LogLevel::Error)[0].find("cannot rename"), std::string::npos);
    // A failed save also has to clear away its temporary file.
    EXPECT_FALSE(fs::exists(TempFile()));
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 1);  // the value stays in memory for a later try
}

// Neither a FIFO (which would block the read for ever) nor a file of gigabytes (which would be read whole) is
// opened for reading; each is a warning like any bad file, left where it is until a save replaces it.
TEST_F(PlayerPrefsTest, FifoOrHugeFileInPlaceOfTheFileIsRefusedUnread) {
    struct Special {
        const char* name;
        // Run inside the loop, since both cases use the same path. The return type is void because
        // ASSERT macros need it; a failure in there leaves the lambda, not the test.
        std::function<void()> make;
        const char* problem;
    };
    const Special cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0); }, "cannot read: not a regular file"},
        {"4 GiB",
         [&] {
             WriteFile(File(), R"({"version":1,"entries":{"gold":5}})");
             // The cast comes before the shift because 4 << 30 = 4294967296 does not fit in a
             // 32-bit int.
             ASSERT_EQ(::truncate(File().c_str(), off_t{4} << 30), 0);  // sparse: nothing is written
         },
         "cannot read: larger than 1 MiB (4294967296 bytes)"},
    };
    for (const Special& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the path for the next case: mkfifo() fails if the name exists. On the first pass
        // there is nothing to remove, which is not an error.
        fs::remove(File());
        c.make();
        PlayerPrefs::SetDirectory(dir);
        LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("gold"), 0);
        EXPECT_EQ(capture.Lines(),
                  (std::vector<LogCapture::Line>{
                      {LogLevel::Warning, "PlayerPrefs: ignoring " + File().string() + ": " + c.problem}}));
        EXPECT_TRUE(fs::exists(File()));
        PlayerPrefs::SetInt("gem", 2);
        ASSERT_TRUE(PlayerPrefs::Save());
        // The save has to put a new regular file in place of the FIFO, not write into it.
        EXPECT_TRUE(fs::is_regular_file(File()));
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("gem"), 2);
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
}

TEST_F(PlayerPrefsTest, SaveIntoAFileInsteadOfAFolderFailsWithOneError) {
    // A path that goes through a regular file can be neither opened nor created, whatever the
    // user's rights, so the test also works as root.
    const fs::path notAFolder = dir / "plain";
    WriteFile(notAFolder, "x");
    PlayerPrefs::SetDirectory(notAFolder / "sub");
    LogCapture capture;
    PlayerPrefs::SetInt("gold", 1);  // loading already warns that the path cannot be opened
    ASSERT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
    // Drops the load warning so that the line counted below can only come from Save().
    capture.Clear();
    EXPECT_FALSE(PlayerPrefs::Save());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(capture.Lines()[0].text.find("cannot create the folder"), std::string::npos);
    EXPECT_EQ(ReadFile(notAFolder), "x");
}

// A write that runs out of room (here: a file size limit, which also binds root) must leave the old file
// whole.
TEST_F(PlayerPrefsTest, FailedWriteKeepsTheOldFile) {
    PlayerPrefs::SetInt("gold", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::optional<std::string> before = ReadFile(File());
    ASSERT_TRUE(before.has_value());

    // The child starts with a copy of the loaded store. It leaves through _exit() on each path,
    // which skips TearDown() and so keeps the parent's folder in place.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit stays inside this child; the exit code carries the verdict back.
        ::signal(SIGXFSZ, SIG_IGN);
        // Sixteen bytes are far less than the hundred entries need. Exceeding the limit raises
        // SIGXFSZ, which would kill the child by default; with the signal ignored the write
        // returns an error that Save() can report.
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        for (int i = 0; i < 100; ++i) PlayerPrefs::SetInt(std::to_string(i) + "-key", i);
        LogCapture capture;
        const bool saved = PlayerPrefs::Save();
        const std::vector<std::string> errors = capture.Texts(LogLevel::Error);
        if (saved) ::_exit(11);
        // Both counts being 1 means that the single line logged is an error. Codes 10 to 13 tell
        // the parent which step went wrong: limit, save result, number of lines, wording.
        if (capture.Lines().size() != 1 || errors.size() != 1) ::_exit(12);
        if (errors[0].find("cannot write") == std::string::npos) ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_FALSE(fs::exists(TempFile()));
}

// A null pointer unsets the variable and "" sets it to empty; the table needs both.
struct EnvCase {
    const char* name;
    const char* dataDir;  // nullptr: unset
    const char* xdg;
    const char* home;
    const char* expected;
};

// Restores one environment variable when it goes out of scope, so a failed check cannot leak
// changed settings into later tests. The name is kept as a pointer and must outlive the object;
// the uses here pass literals.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* variable) : name(variable) {
        // The value is copied because a later setenv() may invalidate the pointer that getenv()
        // returned.
        if (const char* value = std::getenv(variable)) saved = value;
    }
    ~ScopedEnv() {
        if (saved) {
            ::setenv(name, saved->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    void Set(const char* value) const {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    const char* name;
    // Empty optional: the variable was not set, so the destructor unsets it instead of leaving an
    // empty value.
    std::optional<std::string> saved;
};

TEST(PlayerPrefsDirectory, DataFolderFollowsTheEnvironment) {
    const ScopedEnv dataDir("TRAILBLADE_DATA_DIR");
    const ScopedEnv xdg("XDG_DATA_HOME");
    const ScopedEnv home("HOME");
    const std::vector<EnvCase> cases = {
        {"override wins", "/srv/tb", "/xdg", "/home/p", "/srv/tb"},
        {"xdg", nullptr, "/xdg", "/home/p", "/xdg/trailblade"},
        {"empty override ignored", "", "/xdg", "/home/p", "/xdg/trailblade"},
        {"relative xdg ignored", nullptr, "rel", "/home/p", "/home/p/.local/share/trailblade"},
        {"home fallback", nullptr, nullptr, "/home/p", "/home/p/.local/share/trailblade"},
        {"nothing", nullptr, nullptr, nullptr, ""},
    };
    PlayerPrefs::SetDirectory({});
    for (const EnvCase& c : cases) {
        SCOPED_TRACE(c.name);
        dataDir.Set(c.dataDir);
        xdg.Set(c.xdg);
        home.Set(c.home);
        // SetDirectory() is not called between the cases, so the default folder has to follow the
        // environment as it is at each call.
        EXPECT_EQ(PlayerPrefs::Directory(), fs::path(c.expected));
    }
    PlayerPrefs::SetDirectory("/elsewhere");
    EXPECT_EQ(PlayerPrefs::Directory(), fs::path("/elsewhere"));
    // Back to the default, which is now no folder at all, because the last case left all three
    // variables unset. That case has to stay last for the checks below.
    PlayerPrefs::SetDirectory({});

    // With no folder at all nothing can be saved, and saying so is one error line.
    LogCapture capture;
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 0);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
    // The total is also one, so the read before the save logged nothing: having no folder counts
    // as an empty store, not as a bad file.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

// The saver child: all entries hold n, n counts up from what the file holds, and every completed save is
// reported through the pipe so the parent knows which values must be on disk.
constexpr int killTestKeys = 64;

std::string KillTestKey(int index) {
    std::string key = "k";  // appended, not "k" + ...: g++ 12 raises a false -Wrestrict on that form
    key += std::to_string(index);
    return key;
}

// Leaves only through _exit() or a kill, so the forked child never runs on into the parent's test
// code.
[[noreturn]] void RunSaver(int reportFd) {
    PlayerPrefs::Reload();
    // With no file yet GetInt() gives 0 and the first save holds 1; later children carry on from
    // the value on disk.
    for (std::int32_t n = PlayerPrefs::GetInt(KillTestKey(0)) + 1;; ++n) {
        for (int i = 0; i < killTestKeys; ++i) PlayerPrefs::SetInt(KillTestKey(i), n);
        if (!PlayerPrefs::Save()) ::_exit(3);
        // Reported only after Save() returned, so a kill between the two leaves the disk one ahead
        // of the reports, never behind. A write this small to a pipe is atomic, so the parent
        // cannot read half a number.
        if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(4);
    }
}

// Reads the value every entry holds; fails the test if the file is partial or mixes two saves.
std::optional<std::int32_t> ConsistentValueOnDisk(const fs::path& file) {
    const std::optional<std::string> text = ReadFile(file);
    if (!text) return std::nullopt;
    // With exceptions turned off a broken file gives a discarded value, which the checks below
    // turn into a test failure showing the text.
    const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
    EXPECT_FALSE(root.is_discarded()) << "unparsable file after a kill:\n" << *text;
    // Nullopt can thus mean a missing file or a broken one; only the second records a failure, and
    // the caller has to check for that first.
    if (root.is_discarded()) return std::nullopt;
    const nlohmann::json& entries = root.at("entries");
    EXPECT_EQ(entries.size(), std::size_t{killTestKeys});
    const std::int32_t value = entries.at(KillTestKey(0)).get<std::int32_t>();
    for (const auto& [key, entry] : entries.items()) EXPECT_EQ(entry, value) << "mixed saves at " << key;
    return value;
}

// Kills and reaps a child that a failed assertion would otherwise leave running.
struct ChildGuard {
    pid_t pid = -1;
    ~ChildGuard() {
        // Also keeps -1 and 0 away from kill(), where they would address every process it may
        // signal or the whole process group.
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

TEST_F(PlayerPrefsTest, KilledSaverLeavesEitherTheOldOrTheNewFileWhole) {
    constexpr int iterations = 120;
    std::minstd_rand delays(20240601);  // fixed: the same kill schedule on every run
    // Zero until a first save has been timed. Iteration 0 does not wait for a save, so it uses the
    // 200 microsecond minimum.
    std::chrono::microseconds delayRange{0};
    std::int32_t onDisk = 0;  // 0: no save has completed yet
    int guaranteedSaves = 0;

    for (int iteration = 0; iteration < iterations; ++iteration) {
        SCOPED_TRACE("iteration " + std::to_string(iteration));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            RunSaver(pipeFds[1]);
        }
        ChildGuard guard{child};
        ::close(pipeFds[1]);

        // Most children are killed after their first save, somewhere in a later one; every fourth child is
        // killed early, while it loads or writes its first file.
        std::int32_t reported = 0;
        const bool waitForFirstSave = iteration % 4 != 0;
        if (waitForFirstSave) {
            // A child that dies before its first report closes the pipe, so this read returns 0
            // and fails instead of blocking.
            ASSERT_EQ(::read(pipeFds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
            ++guaranteedSaves;
            if (delayRange.count() == 0) {
                // One save cycle of this machine, so the kills spread over a whole save.
                delayRange = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - started);
                delayRange =
                    std::clamp(delayRange, std::chrono::microseconds{200}, std::chrono::microseconds{20000});
            }
        }
        // With a range of 5000, for example, the kill comes 0 to 4999 microseconds from here.
        const auto range = std::max<std::int64_t>(delayRange.count(), 200);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(delays() % range)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Already reaped, so the guard must let go: the system may give the same process id to
        // another process.
        guard.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "saver failed, status " << status;

        std::int32_t value = 0;
        bool anyReport = waitForFirstSave;
        // Reports stay in the pipe after the child's death; after 7, 8 and 9 the last one, 9,
        // counts. The loop ends because the parent closed its own write end and the child's is
        // gone, which makes read() return 0.
        while (::read(pipeFds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            reported = value;
            anyReport = true;
        }
        ::close(pipeFds[0]);

        // This child wrote onDisk + 1, onDisk + 2, ...; a completed save is on disk, the next one may be too.
        const std::int32_t floor = anyReport ? reported : onDisk;
        const std::optional<std::int32_t> now = ConsistentValueOnDisk(File());
        ASSERT_FALSE(HasFailure()) << "the file after this kill was partial or mixed";
        // No file is acceptable only while no save has ever completed, neither by an earlier child
        // nor by this one.
        if (!now) {
            ASSERT_EQ(onDisk, 0) << "file vanished after a completed save";
            ASSERT_FALSE(anyReport);
            continue;
        }
        ASSERT_TRUE(*now == floor || *now == floor + 1) << "on disk " << *now << ", last completed " << floor;
        onDisk = *now;
    }
    // Three of every four iterations wait for a save, 90 of 120, and each of those raises the
    // value by at least one.
    EXPECT_GE(onDisk, guaranteedSaves);

    // The store itself reads the survivor without complaint.
    LogCapture capture;
    PlayerPrefs::Reload();
    // Reads the last key, while the helper and the children start from key 0.
    EXPECT_EQ(PlayerPrefs::GetInt(KillTestKey(killTestKeys - 1)), onDisk);
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
}  // namespace Platform
