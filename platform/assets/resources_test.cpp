/*
 * Checks how asset names turn into files, text and templates. Resources is driven through its
 * static calls against a temporary asset folder that the fixture fills, and each test compares the
 * returned value together with the captured log, because a refused name must report an error while
 * a missing asset stays quiet. Other tests follow the template cache, which belongs to the current
 * engine and is dropped for a destroyed template or a changed root, and the order in which the
 * root folder is chosen.
 */
#include "platform/assets/resources.h"
#include "platform/assets/json_text.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/assets/asset_test_fixture.h"
#include "platform/assets/field_reader.h"
#include "platform/assets/template_store.h"

namespace Platform::AssetTests {
namespace {

class ResourcesTest : public Fixture {};

TEST_F(ResourcesTest, NamesThatLeaveTheAssetFolderAreRefused) {
    // Something worth stealing next to the root, and links that lead to it.
    const std::filesystem::path outside = base / "outside";
    // The outside folder mirrors the layout of the asset root and its files exist, so a refusal
    // below cannot be mistaken for a missing file.
    std::filesystem::create_directories(outside / "templates");
    std::ofstream(outside / "templates" / "loot.json") << R"({"name": "Loot"})";
    std::ofstream(outside / "secret.txt") << "secret";
    WriteTemplate("good", R"({"name": "Good"})");
    Write("data/ok.txt", "ok");
    std::filesystem::create_directory_symlink(outside / "templates", root / "templates" / "linked");
    std::filesystem::create_symlink(outside / "templates" / "loot.json", root / "templates" / "loot.json");
    std::filesystem::create_symlink(root / "templates" / "good.json", root / "templates" / "alias.json");
    std::filesystem::create_symlink(outside / "secret.txt", root / "data" / "secret.txt");

    // The names fail for different reasons. Some are absolute, climb with dots, or have empty
    // parts or a backslash. "./good" is refused although good.json exists, so a name has to be
    // spelt plainly. "linked/loot" and "loot" look harmless as text and fail because their links
    // lead outside the root. The last one needs an explicit length of 5, since a plain literal
    // would end at the NUL.
    const std::string refused[] = {"",
                                   "/etc/passwd",
                                   "../outside/loot",
                                   "a/../../good",
                                   "a\\b",
                                   "a//b",
                                   "a/",
                                   "./good",
                                   ".",
                                   "..",
                                   "linked/loot",
                                   "loot",
                                   std::string("go\0od", 5)};
    for (const std::string& name : refused) {
        SCOPED_TRACE(testing::PrintToString(name));
        // Cleared for each name, so the exact comparison below proves one line per refusal.
        log.Clear();
        EXPECT_EQ(Resources::Load(name), nullptr);
        const std::string error = "Resources: refused template name " + JsonText::Quote(name) +
                                  ": asset names are relative paths inside the asset folder";
        EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Error, error}}));
    }
    EXPECT_EQ(JsonText::Quote(refused[12]), "\"go\\u0000od\"");  // NUL is spelt out in the message
    // Checked before the alias is loaded, because that load creates a template object and the
    // count would no longer be zero.
    EXPECT_EQ(engine.ObjectCount(), 0u);

    // A link that stays inside the root is fine.
    SceneObject* alias = Resources::Load("alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->Name(), "Good");

    std::string text;
    log.Clear();
    EXPECT_TRUE(Resources::ReadText("data/ok.txt", text));
    EXPECT_EQ(text, "ok");
    // This path has no dots and exists under the root; it is refused because the link's target
    // lies outside.
    EXPECT_FALSE(Resources::ReadText("data/secret.txt", text));
    EXPECT_FALSE(Resources::ReadText("../outside/secret.txt", text));
    EXPECT_FALSE(Resources::ReadText("data/none.txt", text));  // missing: quiet
    EXPECT_FALSE(Resources::ReadText("data", text));           // a folder is no file
    // The four failed reads left the output string as the successful one had set it.
    EXPECT_EQ(text, "ok");
    // Four reads failed but two lines are expected: the missing file and the folder are not
    // errors.
    EXPECT_EQ(
        Errors(),
        (std::vector<std::string>{
            "Resources: refused path \"data/secret.txt\": asset names are relative paths inside the "
            "asset folder",
            "Resources: refused path \"../outside/secret.txt\": asset names are relative paths inside the "
            "asset folder"}));
}

// A NUL would end the text for the JSON parser and hide the rest of the file; a huge file would be read
// whole; a FIFO would block. Each is refused before any loader sees it, with one line.
TEST_F(ResourcesTest, TextReadsRefuseNulBytesHugeFilesAndFifos) {
    Write("data/padded.json", std::string("{\"layers\": {}}\n\0\0", 17));
    Write("data/big.json", "{}");
    // One byte over the limit: 16 * 1024 * 1024 + 1 = 16777217, the size quoted in the message.
    std::filesystem::resize_file(root / "data" / "big.json", Resources::maxTextBytes + 1);  // sparse
    ASSERT_EQ(::mkfifo((root / "data" / "pipe.json").c_str(), 0644), 0);
    std::string text = "before";
    log.Clear();
    EXPECT_FALSE(Resources::ReadText("data/padded.json", text));
    EXPECT_FALSE(Resources::ReadText("data/big.json", text));
    EXPECT_FALSE(Resources::ReadText("data/pipe.json", text));  // no file to read: quiet, as when missing
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "assets/data/padded.json: line 2, column 1 (byte 16): unexpected NUL byte (text "
                            "files hold none)",
                            "Resources: cannot read assets/data/big.json: larger than 16 MiB (16777217 bytes)"}));
    // A template file read through the store gets the same single line.
    WriteTemplate("padded", std::string("{}\0", 3));
    log.Clear();
    // The braces are bytes 1 and 2, which puts the NUL at byte 3.
    EXPECT_EQ(Resources::Load("padded"), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"assets/templates/padded.json: line 1, column 3 (byte 3): "
                                                  "unexpected NUL byte (text files hold none)"}));
}

TEST_F(ResourcesTest, MissingTemplatesAreAQuietNull) {
    EXPECT_EQ(Resources::Load("nope"), nullptr);
    EXPECT_EQ(Resources::Load("effects/nope"), nullptr);
    // Looks at lines of every level, not just errors, so a warning would fail here too.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, TemplatesAreCachedPerEngineAndReloadedWhenDestroyed) {
    WriteTemplate("effects/blood", R"({"name": "Blood", "components": [{"type": "AssetTestOther"}]})");
    SceneObject* first = Resources::Load("effects/blood");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Resources::Load("effects/blood"), first);
    // The typed load returns the component on the cached root, and the count below stays at one
    // object.
    EXPECT_EQ(Resources::Load<Other>("effects/blood"), first->GetComponent<Other>());
    EXPECT_EQ(engine.ObjectCount(), 1u);
    {
        // Load takes no engine argument and works on the current one. The new engine is current
        // inside this block, so it builds its own template from the same file.
        Engine other;
        SceneObject* theirs = Resources::Load("effects/blood");
        ASSERT_NE(theirs, nullptr);
        EXPECT_NE(theirs, first);
        EXPECT_EQ(theirs->GetEngine(), &other);
    }
    EXPECT_EQ(Resources::Load("effects/blood"), first);  // back on the first engine, its cache is intact

    // The Ref shows that the first template is gone. Comparing pointers would prove nothing,
    // because the new object may be given the freed address.
    const Ref<SceneObject> old = first;
    engine.DestroyImmediate(first);
    SceneObject* again = Resources::Load("effects/blood");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(old);
    EXPECT_TRUE(again->IsTemplate());
    EXPECT_EQ(engine.ObjectCount(), 1u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ResourcesTest, RootComesFromCodeThenTheEnvironmentThenTheSourceTree) {
    EXPECT_EQ(Resources::Root(), root);
    const std::filesystem::path other = root / "elsewhere";
    WriteTemplate("x", R"({"name": "FromRoot"})");
    Write("elsewhere/templates/x.json", R"({"name": "FromEnvironment"})");
    // Loads "x" from the first root so that it is cached; without this the later load could not
    // show that changing the root forgets it.
    ASSERT_NE(Resources::Load("x"), nullptr);

    ASSERT_EQ(setenv("TRAILBLADE_ASSETS", other.c_str(), 1), 0);
    EXPECT_EQ(Resources::Root(), root);  // code wins
    // An empty path withdraws the root set by code, which lets the environment variable count.
    Resources::SetRoot({});
    EXPECT_EQ(Resources::Root(), other);
    SceneObject* fromEnvironment = Resources::Load("x");  // a new root forgets what the old one gave
    ASSERT_NE(fromEnvironment, nullptr);
    EXPECT_EQ(fromEnvironment->Name(), "FromEnvironment");
    // With neither code nor environment naming a root, the source tree's folder is what remains.
    ASSERT_EQ(unsetenv("TRAILBLADE_ASSETS"), 0);
    EXPECT_EQ(Resources::Root(), std::filesystem::path(TB_SOURCE_ASSET_DIR));
}

}  // namespace
}  // namespace Platform::AssetTests
