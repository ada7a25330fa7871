/*
 * Loads small scene files into a real engine and inspects the roots, object count and log
 * afterwards. One test follows two successful loads to see which objects survive and where
 * references point; the other checks that a load failing at various stages leaves the running
 * scene as it was.
 */
#include "platform/assets/scene_manager.h"

#include "platform/assets/asset_test_fixture.h"

namespace Platform::AssetTests {
namespace {

class SceneManagerTest : public Fixture {
protected:
    // Keeps the engine's root order, so comparisons also check where survivors and new roots end
    // up.
    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (const SceneObject* r : engine.Roots()) names.push_back(r->Name());
        return names;
    }
};

TEST_F(SceneManagerTest, LoadingReplacesTheSceneAndKeepsKeepAliveObjects) {
    WriteTemplate(
        "units/archer",
        R"({"name": "Archer", "components": [{"type": "AssetTestOther", "fields": {"value": 3}}]})");
    // Level's fields are read before its children, so "hero" is not yet a known id at that point;
    // the load works because references wait for the end of the file.
    Write("scenes/first.json", R"({"name": "Main", "objects": [
      {"name": "Manager", "id": "manager", "keepAlive": true, "components": [{"type": "AssetTestOther"}]},
      {"name": "Level", "id": "level", "components": [{"type": "AssetTestAll", "fields": {
        "target": {"ref": "manager"}, "other": {"ref": "hero"}}}],
        "children": [{"template": "units/archer", "id": "hero"}]},
      {"template": "units/archer", "keepAlive": true, "overrides": {"name": "Pet"}}]})");
    Write("scenes/second.json", R"({"objects": [{"name": "Level2"}]})");

    SceneObject* byCode = engine.CreateObject("ByCode");
    engine.DontDestroyOnLoad(byCode);
    SceneObject* stray = engine.CreateObject("Stray");
    ASSERT_TRUE(SceneManager::LoadScene("first")) << testing::PrintToString(Errors());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Main");
    // Survivors come first and new roots follow in file order; Stray was not kept and is gone.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"ByCode", "Manager", "Level", "Pet"}));
    EXPECT_TRUE(stray->IsDestroyed());
    // Live copies only: the dormant forest is gone, the archer template stays cached.
    EXPECT_EQ(engine.ObjectCount(), 6u);
    SceneObject* manager = engine.Roots()[1];
    SceneObject* level = engine.Roots()[2];
    EXPECT_FALSE(manager->IsTemplate());
    EXPECT_TRUE(manager->ActiveInHierarchy());
    // Manager, the Archer child and Pet each carry one Other. The template and the dormant forest
    // do not awake, or the count would be higher.
    EXPECT_EQ(Other::awakes, 3);
    EXPECT_EQ(level->GetComponent<All>()->target.Get(),
              manager);  // refs across roots point at the live copies
    // "hero" names an object but the field holds an Other, so the reference lands on that object's
    // component.
    EXPECT_EQ(level->GetComponent<All>()->other.Get(),
              level->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<Other>());
    EXPECT_EQ(level->GetComponent<All>()->other->value, 3);

    const Ref<SceneObject> levelRef = level;
    ASSERT_TRUE(SceneManager::LoadScene("second")) << testing::PrintToString(Errors());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "second");  // the file gives no name
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"ByCode", "Manager", "Pet", "Level2"}));
    EXPECT_FALSE(levelRef);
    // The same object as before, not a fresh copy.
    EXPECT_EQ(engine.Roots()[1], manager);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneManagerTest, AFailedLoadLeavesTheRunningSceneAlone) {
    Write("scenes/ok.json", R"({"name": "Ok", "objects": [{"name": "A"}]})");
    // "B" is valid and already built when "C" fails, so this case also shows that a half-built
    // forest is destroyed.
    Write("scenes/broken.json", R"({"objects": [{"name": "B"}, {"name": "C", "keepAlive": 1}]})");
    Write("scenes/typo.json", R"({"name": "T", "object": []})");
    ASSERT_TRUE(SceneManager::LoadScene("ok"));
    const std::size_t objects = engine.ObjectCount();
    // The cases stop at the file lookup, the name check, a field of the second object, and the
    // scene's own keys.
    const std::pair<const char*, const char*> cases[] = {
        {"missing", "SceneManager: no scene named \"missing\" (assets/scenes/missing.json)"},
        {"../ok",
         "SceneManager: refused scene name \"../ok\": scene names are relative paths inside the asset "
         "folder"},
        {"broken", "assets/scenes/broken.json: /objects/1/keepAlive: expected a boolean, found 1"},
        {"typo",
         "assets/scenes/typo.json: /object: expected a key of a scene (name, objects), found \"object\""},
    };
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        log.Clear();
        EXPECT_FALSE(SceneManager::LoadScene(name));
        // Compares the whole log, so a second line for the same failure would be caught.
        EXPECT_EQ(log.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Error, error}}));
        EXPECT_EQ(RootNames(), std::vector<std::string>{"A"});
        EXPECT_EQ(engine.ObjectCount(), objects);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Ok");
    }
}

}  // namespace
}  // namespace Platform::AssetTests
