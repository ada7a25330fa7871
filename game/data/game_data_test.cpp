/*
 * Checks the game data reader against the shipped asset and against edited copies of it. The
 * fixture parses the shipped text for each test; a test copies that JSON, changes values and sends
 * it through Read, which turns it back into text for GameDataFile::Parse. Good input is judged by
 * the filled GameData and its Find methods, bad input by its error line and an unchanged target.
 * LogCapture tells the two error routes apart: Parse returns the line in a string, while Load and
 * LoadFile write it to the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/components/game_components.h"
#include "game/data/game_data_file.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace Trailblade {
namespace {

using Json = nlohmann::json;

// The shipped file, read for each test, is both the good case and the base the broken cases edit.
struct GameDataFileTest : ::testing::Test {
    // A failed read is only recorded, because the ASSERT macros cannot be used in a constructor.
    // Json::parse throws on text that is not JSON, so a damaged asset fails the test before its
    // body runs.
    GameDataFileTest() {
        RegisterGameComponents();  // the templates the file names hold game components
        Platform::ProjectSettings::Load();
        std::string text;
        EXPECT_TRUE(Platform::Resources::ReadText(GameDataFile::DefaultAsset, text));
        shipped = Json::parse(text);
    }
    // Parses `doc` into `target`; the error line, empty on success.
    std::string Read(const Json& doc, GameData& target) {
        // The fixed label is the file name that the expected lines begin with. The flag and the
        // string must agree, so callers can compare the string alone: empty means success.
        std::string error;
        const bool ok = GameDataFile::Parse(doc.dump(), "game_data.json", target, error);
        EXPECT_EQ(ok, error.empty());
        return error;
    }
    // Members are built before the constructor body and destroyed after the test body, so the
    // engine outlives the GameData locals of a test and whatever templates they refer to.
    Platform::Engine engine;
    Json shipped;
};

TEST_F(GameDataFileTest, ShippedDataHasARowPerKindAndItsMaterials) {
    Platform::LogCapture log;
    GameData data;
    // ASSERT rather than EXPECT: the checks below would say nothing useful about data that did not
    // load.
    ASSERT_TRUE(GameDataFile::Load(GameDataFile::DefaultAsset, data));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(data.heroDatas.heroDatas.size(), 5u);
    EXPECT_EQ(data.enemyDatas.enemyDatas.size(), 2u);
    EXPECT_GT(data.gameConfig.BossHp, 0);
    EXPECT_GT(data.gameConfig.bossterCount, 0);
    // Must stop the test when the list is empty, since the next line indexes element 0.
    ASSERT_FALSE(data.gameConfig.heroDieMats.empty());
    EXPECT_TRUE(data.gameConfig.heroDieMats[0]);
    EXPECT_TRUE(data.gameConfig.On);
    EXPECT_TRUE(data.gameConfig.Off);
    for (const HeroData& row : data.heroDatas.heroDatas) {
        EXPECT_GT(row.HP, 0);
        EXPECT_GT(row.ATK, 0);
        EXPECT_GT(row.MoveSpeed, 0.0f);
        EXPECT_GT(row.RangeAtk, 0.0f);
    }
}

// Rows are found by position (kind - 1), never by their identifiers.
TEST_F(GameDataFileTest, KindsReadTheirRowByPosition) {
    Json doc = shipped;
    auto& rows = doc["heroDatas"]["heroDatas"];
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]["PetID"] = 90 - static_cast<int>(i);  // misleading ids
    // Index 3 is the row of kind 4, the Mage; the changed HP marks it, so a lookup that followed
    // PetID would return another value.
    rows[3]["HP"] = 4444;
    doc["enemyDatas"]["enemyDatas"][1]["HP"] = 222;
    GameData data;
    ASSERT_EQ(Read(doc, data), "");
    ASSERT_NE(data.heroDatas.Find(HeroType::Mage), nullptr);
    // Comparing addresses shows that Find returns the element inside the list, so a change made
    // through the pointer reaches the shared row.
    EXPECT_EQ(data.heroDatas.Find(HeroType::Mage), &data.heroDatas.heroDatas[3]);
    EXPECT_EQ(data.heroDatas.Find(HeroType::Mage)->HP, 4444);
    EXPECT_EQ(data.heroDatas.Find(HeroType::Barbarian), &data.heroDatas.heroDatas[0]);
    EXPECT_EQ(data.enemyDatas.Find(EnemyType::Archer)->HP, 222);
    EXPECT_EQ(data.heroDatas.Find(HeroType::None), nullptr);
    EXPECT_EQ(data.enemyDatas.Find(EnemyType::None), nullptr);
    // With two rows left only kinds 1 and 2 have one; a later kind must give null instead of an
    // address past the end.
    data.heroDatas.heroDatas.resize(2);
    EXPECT_EQ(data.heroDatas.Find(HeroType::Archer), nullptr);
}

// Each broken file gives its one line and leaves the target as it was.
TEST_F(GameDataFileTest, BrokenDataGivesOneLineAndLoadsNothing) {
    struct Case {
        const char* what;
        const char* pointer;  // edited value (JSON pointer), or "" for the raw text below
        Json value;
        std::string line;
    };
    // Erasing index 4 keeps rows 0 to 3, each still valid, so the only thing wrong is the count.
    Json fourRows = shipped["heroDatas"]["heroDatas"];
    fourRows.erase(4);  // Assasin has none
    // Each value replaces the whole node at its pointer, and the reported pointer may lie deeper:
    // replacing /gameConfig/On with an unknown asset is reported at /gameConfig/On/asset. 1e39
    // fits a double but exceeds the largest float, about 3.4e38, so it tests the range check and
    // not the number syntax. Json{{"asset", x}} makes an object because its inner pair starts with
    // a string.
    const Case cases[] = {
        {"text", "/gameConfig/BossHp", "lots",
         "game_data.json: /gameConfig/BossHp: expected a 32-bit integer, found \"lots\""},
        {"fraction", "/heroDatas/heroDatas/3/HP", 1.5,
         "game_data.json: /heroDatas/heroDatas/3/HP: expected a 32-bit integer, found 1.5"},
        {"past float", "/enemyDatas/enemyDatas/0/MoveSpeed", 1e39,
         "game_data.json: /enemyDatas/enemyDatas/0/MoveSpeed: expected a number within float range, found "
         "1e+39"},
        {"rows not a list", "/heroDatas/heroDatas", Json::object(),
         "game_data.json: /heroDatas/heroDatas: expected an array, found {}"},
        {"colour", "/gameConfig/boosterColourGrey", Json::array({1, 2}),
         "game_data.json: /gameConfig/boosterColourGrey: expected an array of 3 or 4 numbers or a "
         "\"#rrggbb[aa]\" "
         "string, found [1,2]"},
        {"missing material", "/gameConfig/On", Json{{"asset", "game/no_such"}},
         "game_data.json: /gameConfig/On/asset: expected the name of a material under assets/materials, "
         "found "
         "\"game/no_such\""},
        {"missing die material", "/gameConfig/heroDieMats/0", Json{{"asset", "nope"}},
         "game_data.json: /gameConfig/heroDieMats/0/asset: expected the name of a material under "
         "assets/materials, found \"nope\""},
        {"a hero row short", "/heroDatas/heroDatas", fourRows,
         "game_data.json: /heroDatas/heroDatas: expected 5 rows (Barbarian to Assasin, in that order), found "
         "4"},
        {"no death material", "/gameConfig/heroDieMats", Json::array(),
         "game_data.json: /gameConfig/heroDieMats: expected at least one material, found none"},
        {"death material null", "/gameConfig/heroDieMats/0", nullptr,
         "game_data.json: /gameConfig/heroDieMats/0: expected a material, found null"},
        {"missing template", "/objectPooler/bullets/0", Json{{"asset", "no/such/arrow"}},
         "game_data.json: /objectPooler/bullets/0/asset: expected the name of a template under "
         "assets/templates, found \"no/such/arrow\""},
        {"an id", "/objectPooler/fireballPrefab", Json{{"ref", "ball"}},
         "game_data.json: /objectPooler/fireballPrefab: expected {\"asset\": template name} (this file has "
         "no "
         "ids), found {\"ref\":\"ball\"}"},
    };
    // Holds the values of a good read, against which each target is compared after its failed
    // read.
    GameData before;
    ASSERT_EQ(Read(shipped, before), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so the edits do not add up and a line can only come from its
        // own case.
        Json doc = shipped;
        doc[Json::json_pointer(c.pointer)] = c.value;
        GameData target;
        // The target is filled by a good read first; had it been left at its defaults, a failure
        // that reset it could pass unnoticed.
        ASSERT_EQ(Read(shipped, target), "");
        // Capture starts after the good read, so it holds only what the failing read logs.
        Platform::LogCapture log;
        EXPECT_EQ(Read(doc, target), c.line);
        EXPECT_TRUE(log.Lines().empty());  // Parse hands the line back; Load logs it
        EXPECT_EQ(target.gameConfig.BossHp, before.gameConfig.BossHp);
        EXPECT_EQ(target.heroDatas.heroDatas.size(), 5u);
        EXPECT_EQ(target.heroDatas.heroDatas[3].HP, before.heroDatas.heroDatas[3].HP);
        EXPECT_EQ(target.gameConfig.On.Name(), before.gameConfig.On.Name());
    }
    // A typo in a key, and text that is not JSON.
    Json typo = shipped;
    // Differs from the real key BossHp only in the case of its first letter, so keys must match
    // exactly.
    typo["gameConfig"]["bossHp"] = 3;
    GameData target;
    // rfind with position 0 returns 0 only when the line starts with the given text; what follows
    // the prefix is left open.
    EXPECT_EQ(
        Read(typo, target).rfind("game_data.json: /gameConfig/bossHp: expected a field of this record", 0),
        0u);
    std::string error;
    // The text ends where a value should stand. Only the line number is checked, not the column or
    // the wording after it.
    EXPECT_FALSE(GameDataFile::Parse("{\"gameConfig\": ", "game_data.json", target, error));
    EXPECT_EQ(error.rfind("game_data.json: line 1, column", 0), 0u) << error;
    // This target began empty and has seen two failures. The typo document held five good hero
    // rows, so an empty list shows that none of them leaked out of the failed read.
    EXPECT_TRUE(target.heroDatas.heroDatas.empty());
}

TEST_F(GameDataFileTest, LoadLogsTheOneLine) {
    const auto dir = std::filesystem::temp_directory_path() / "tb_g1_game_data";
    std::filesystem::create_directories(dir);
    const auto file = dir / "game_data.json";
    Json doc = shipped;
    doc["heroDatas"]["heroDatas"][0]["ATK"] = "strong";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFile opens the file.
    std::ofstream(file) << doc.dump(2);
    GameData data;
    // A marker value that must survive both failed loads.
    data.gameConfig.BossHp = 7;
    Platform::LogCapture log;
    EXPECT_FALSE(GameDataFile::LoadFile(file, data));
    EXPECT_EQ(
        log.Texts(Platform::LogLevel::Error),
        std::vector<std::string>{
            file.string() + ": /heroDatas/heroDatas/0/ATK: expected a 32-bit integer, found \"strong\""});
    // The check above sees errors only; this one counts lines of every level, so an extra warning
    // would fail too.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(data.gameConfig.BossHp, 7);
    // Clearing makes the next count belong to the absent file alone.
    log.Clear();
    EXPECT_FALSE(GameDataFile::LoadFile(dir / "absent.json", data));
    EXPECT_EQ(log.Lines().size(), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Trailblade
