/*
 * Runs the profile against a store file in a temporary folder. One test writes entries by hand and
 * compares what a new profile loads; the other changes a profile and builds further ones to see
 * what the store holds before and after Save(). The store is shared static state, so SetUp must
 * point it at the folder before a profile is made.
 */
#include "game/profile/player_profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/prefs/player_prefs.h"

namespace Trailblade {
namespace {

namespace fs = std::filesystem;
using Platform::PlayerPrefs;

// A fresh store folder per test; the real data folder is never touched.
class PlayerProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "tb_profile_XXXXXX").string();
        // mkdtemp replaces the X's in place, so the string must be writable and holds the real
        // folder name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        PlayerPrefs::SetDirectory(dir);
    }
    void TearDown() override {
        // Comes before the removal, so the store no longer points at a folder that is gone.
        PlayerPrefs::SetDirectory({});
        fs::remove_all(dir);
    }
    void WriteStore(const nlohmann::json& entries) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so
        // Reload() finds the whole file.
        std::ofstream(PlayerPrefs::FilePath()) << nlohmann::json{{"version", 1}, {"entries", entries}}.dump();
        PlayerPrefs::Reload();
    }
    static std::vector<int> Values(const PlayerProfile& p) {
        return {p.GameLevel(), p.GameLevelReward(), p.Gold(), p.Gem(), p.Vibrate, p.Sound};
    }
    fs::path dir;
};

TEST_F(PlayerProfileTest, AbsentEntriesReadZero) {
    struct Case {
        const char* what;
        nlohmann::json entries;
        std::vector<int> values;  // level, reward, gold, gem, vibration, sound
    };
    const Case cases[] = {
        {"first run", nlohmann::json::object(), {0, 0, 0, 0, 0, 0}},
        {"gold only", {{"gold", 250}}, {0, 0, 250, 0, 0, 0}},
        {"all six",
         {{"g_l", 7}, {"g_l_r", 2}, {"gold", 90}, {"gem", 4}, {"vibration", 1}, {"sound", 1}},
         {7, 2, 90, 4, 1, 1}},
        {"other keys ignored", {{"level", 9}, {"GOLD", 5}, {"sound", 1}}, {0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStore(c.entries);
        EXPECT_EQ(Values(PlayerProfile()), c.values);
    }
}

TEST_F(PlayerProfileTest, SavesTheSixKeysInOrderAndOnlyWhenAsked) {
    // Spelled out instead of using the key constants, so renaming a stored key, which would lose
    // saved progress, fails here.
    const std::array<std::string_view, 6> order = {"g_l", "g_l_r", "gold", "gem", "vibration", "sound"};
    EXPECT_EQ(PlayerProfile::Keys(), order);

    PlayerProfile profile;
    profile.AddLevel(1);
    profile.AddLevel(1);
    profile.AddGold(40);
    profile.AddGem(3);
    profile.AddLevelReward(5);
    profile.Vibrate = 1;
    // Changes live in memory only: a run that ends here (killed) leaves the store as it was.
    PlayerPrefs::Reload();
    EXPECT_EQ(Values(PlayerProfile()), (std::vector<int>{0, 0, 0, 0, 0, 0}));

    profile.Save();
    PlayerPrefs::Reload();
    EXPECT_EQ(Values(PlayerProfile()), (std::vector<int>{2, 5, 40, 3, 1, 0}));
    std::ifstream in(PlayerPrefs::FilePath());
    const nlohmann::json file = nlohmann::json::parse(in);
    // Sound was never changed, yet its 0 is written too, which makes six entries rather than five.
    EXPECT_EQ(file["entries"].size(), 6u);

    // No clamping: the level selection deals with negative numbers.
    profile.SetLevel(0);
    profile.AddLevel(-1);
    EXPECT_EQ(profile.GameLevel(), -1);
}

}  // namespace
}  // namespace Trailblade
