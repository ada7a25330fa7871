// The level root on small hand-made levels: the squad in the order of the hero parent's children, and the
// mechanism lists the authoring step fills and SetInfo switches on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/components/game_components.h"
#include "game/level/level_controller.h"
#include "mechanics/key/key_button.h"
#include "mechanics/key/key_horizontal_button.h"
#include "mechanics/key/multi_key_button.h"
#include "mechanics/spike/spike_button.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "units/hero/hero.h"

namespace Trailblade {
namespace {

using Platform::Engine;
using Platform::Ref;
using Platform::SceneObject;

class LevelControllerTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        root = engine.CreateObject("Level");
        level = root->AddComponent<LevelController>();
        heroParent = engine.CreateObject("Heroes", root->GetTransform());
        level->heroParent = heroParent;
    }
    SceneObject* AddHero(const std::string& name, bool active = true) {
        SceneObject* o = engine.CreateObject(name, heroParent->GetTransform());
        o->AddComponent<Hero>();
        o->SetActive(active);
        return o;
    }
    template <class T>
    T* AddMechanism(const std::string& name) {
        return engine.CreateObject(name, root->GetTransform())->AddComponent<T>();
    }
    template <class T>
    static std::vector<std::string> Names(const std::vector<Ref<T>>& list) {
        std::vector<std::string> names;
        for (const Ref<T>& entry : list) names.push_back(entry ? entry->GetSceneObject()->Name() : "(null)");
        return names;
    }

    Engine engine;
    SceneObject* root = nullptr;
    SceneObject* heroParent = nullptr;
    LevelController* level = nullptr;
};

// Inactive heroes count too; the order is the children's, so moving a child changes the lead.
TEST_F(LevelControllerTest, TheSquadFollowsTheHeroParentsChildren) {
    AddHero("A");
    AddHero("B", false);
    SceneObject* c = AddHero("C");
    level->SetInfo();
    EXPECT_EQ(Names(level->heros), (std::vector<std::string>{"A", "B", "C"}));
    c->GetTransform()->SetSiblingIndex(0);
    level->SetInfo();
    EXPECT_EQ(Names(level->heros), (std::vector<std::string>{"C", "A", "B"}));
    bool allHeroes = false;
    EXPECT_EQ(LevelController::CountHeroes(*level, allHeroes), 3);
    EXPECT_TRUE(allHeroes);
}

// A level with no mechanisms sets up its heroes and nothing else.
TEST_F(LevelControllerTest, ALevelWithoutMechanismsOnlyGathersHeroes) {
    AddHero("A");
    const std::size_t objects = engine.ObjectCount();
    Platform::LogCapture log;
    level->SetInfo();
    EXPECT_EQ(level->heros.size(), 1u);
    EXPECT_EQ(engine.ObjectCount(), objects);
    EXPECT_TRUE(log.Lines().empty());
}

// Setup: key buttons found among the spike buttons leave that list; a horizontal key button stays in it and
// in its own list; every mechanism ends inactive, and SetInfo switches each listed one on.
TEST_F(LevelControllerTest, SetupListsTheMechanismsAndSetInfoSwitchesThemOn) {
    AddMechanism<SpikeButton>("Spike 0");
    AddMechanism<KeyButton>("Key 1");
    AddMechanism<KeyButton>("Key 2");
    AddMechanism<SpikeButton>("Spike 3");
    AddMechanism<KeyHorizontalButton>("Horizontal 4");
    AddMechanism<MultiKeyButton>("Multi 5");
    Platform::LogCapture log;
    level->Setup();
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, "<color=cyan>Setup success!</color>"));
    EXPECT_EQ(Names(level->spikes), (std::vector<std::string>{"Spike 0", "Spike 3", "Horizontal 4"}));
    EXPECT_EQ(Names(level->keys), (std::vector<std::string>{"Key 1", "Key 2"}));
    EXPECT_EQ(Names(level->keyHorizol), (std::vector<std::string>{"Horizontal 4"}));
    EXPECT_EQ(Names(level->multiKeys), (std::vector<std::string>{"Multi 5"}));
    for (const Platform::Transform* child : root->GetTransform()->Children()) {
        if (child->GetSceneObject() == heroParent) continue;
        EXPECT_FALSE(child->GetSceneObject()->ActiveSelf()) << child->GetSceneObject()->Name();
    }

    AddHero("A");
    level->SetInfo();
    for (const Platform::Transform* child : root->GetTransform()->Children())
        EXPECT_TRUE(child->GetSceneObject()->ActiveInHierarchy()) << child->GetSceneObject()->Name();
    EXPECT_EQ(level->heros.size(), 1u);
}

}  // namespace
}  // namespace Trailblade
