/*
 * Checks the settings loader through its visible effects: the return value, the captured log lines
 * and the names held by Layers. The tests go from the shipped file, through broken texts given
 * straight to Apply, to a temporary root where Load meets a missing and then a refused file. Layer
 * names and the resource root outlive a test, so the marker name and the temporary root are undone
 * at the end.
 */
#include "platform/assets/project_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"

namespace Platform {
namespace {

TEST(ProjectSettings, ShippedFileNamesTheGameLayersAndKeepsTheEngineOnes) {
    ASSERT_TRUE(ProjectSettings::Load());
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), Layers::IgnoreRaycast);
    EXPECT_GE(Layers::NameToLayer("Hero"), ProjectSettings::FirstUserLayer);
    EXPECT_GE(Layers::NameToLayer("Enemy"), ProjectSettings::FirstUserLayer);
    EXPECT_NE(Layers::NameToLayer("Hero"), Layers::NameToLayer("Enemy"));
}

TEST(ProjectSettings, BrokenFilesGiveOneErrorAndChangeNothing) {
    // Expected lines are written out whole, byte positions included: the 9 that ends 1e309 is byte
    // 22 of its text, and "{" fails at byte 2, one past its end. The deeply nested array parses
    // because it stays under maxDepth, but its text passes the 40 characters Describe allows, so
    // the outer array's element count is reported instead.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{",
         "p.json: line 1, column 2 (byte 2): syntax error while parsing object key - unexpected end of "
         "input; "
         "expected string literal"},
        {"[]", "p.json: /: expected an object, found []"},
        {R"({"tags": []})", "p.json: /tags: expected one of \"layers\", found an unknown key"},
        {R"({"layers": {"2": "Mine"}})",
         "p.json: /layers/2: expected a layer number from 8 to 31, found \"2\""},
        {R"({"layers": {"x": "Mine"}})",
         "p.json: /layers/x: expected a layer number from 8 to 31, found \"x\""},
        {R"({"layers": {"9": 4}})", "p.json: /layers/9: expected a non-empty layer name, found 4"},
        {R"({"layers": {"9": "A", "10": "A"}})",
         "p.json: /layers/9: expected a name no other layer has, found \"A\" (also layer 10)"},
        {R"({"layers": {"9": "Water"}})",
         "p.json: /layers/9: expected a name no other layer has, found \"Water\" (the engine's layer 4)"},
        {R"({"layers": {"8": "Hero", "8": "Water"}})",  // the parser would keep the last one silently
         "p.json: /layers/8: expected a key not used before in this object, found \"8\""},
        {R"({"layers": {"9": 1e309}})",
         "p.json: line 1, column 22 (byte 22): number overflow parsing '1e309'"},
        {R"({"layers": {"9": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["A"]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}})",
         "p.json: /layers/9: expected a non-empty layer name, found an array of 1 element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set again before each capture starts, as a name that a refused text must leave in place.
        Layers::SetName(20, "Before");
        LogCapture capture;
        EXPECT_FALSE(ProjectSettings::Apply(c.text, "p.json"));
        EXPECT_EQ(capture.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Error, c.error}}));
        EXPECT_EQ(Layers::LayerToName(20), "Before");
    }
    Layers::SetName(20, "");
}

// At start-up: a file the resource store refuses is reported by the store alone, a missing one once.
TEST(ProjectSettings, AFileThatCannotBeReadGivesOneLine) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "tb_project_settings_root";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    Resources::SetRoot(root);
    LogCapture capture;
    EXPECT_FALSE(ProjectSettings::Load());
    // The explicit length keeps the NUL, at which a plain C string would end; it is byte 15, right
    // after 14 bytes of valid JSON. The temporary stream closes at the end of this statement, so
    // the bytes are written out before Load reads them.
    std::ofstream(root / "data" / "project.json", std::ios::binary) << std::string("{\"layers\": {}}\0", 15);
    EXPECT_FALSE(ProjectSettings::Load());
    // A failed EXPECT does not leave the test, so the default root comes back either way.
    Resources::SetRoot({});
    std::filesystem::remove_all(root);
    EXPECT_EQ(
        capture.Texts(LogLevel::Error),
        (std::vector<std::string>{
            "assets/data/project.json: missing project settings",
            "assets/data/project.json: line 1, column 15 (byte 15): unexpected NUL byte (text files hold "
            "none)"}));
}

}  // namespace
}  // namespace Platform
