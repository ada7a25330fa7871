/*
 * Checks the order in which the manager calls its tickables and how registrations end, including
 * from inside a running step. Most tests register Tickers that write their names to a shared
 * journal, run one frame and compare the journal with the expected order. The rest cover
 * components that register themselves on enabling, and how the manager wakes or is made from its
 * template.
 */
#include "core/tick/tick_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/components/core_components.h"
#include "core/tick/tickable_behaviour.h"
#include "platform/assets/resources.h"
#include "platform/log/log.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"

namespace Nimbra::Core::Runtime::TickManager {
namespace {

using Platform::Engine;
using Strings = std::vector<std::string>;

// A quarter is exact in binary floating point, so summed steps carry no rounding error.
constexpr float kStep = 0.25f;

// A plain tickable of a chosen group that notes its name when ticked.
class Ticker : public ITickable {
public:
    Ticker(Strings& sink, std::string label, std::int32_t group)
        : journal(sink), name(std::move(label)), id(group) {}
    std::int32_t GetId() override { return id; }
    void OnTickableEnabled() override {}
    void OnTickableDisabled() override {}
    void OnTickableUpdated(float dt) override {
        journal.push_back(name);
        lastDt = dt;
        // Runs after the name is noted, so a tickable that removes itself here still shows up in
        // the journal for that frame.
        if (then) then();
    }
    void SetListIndex(std::int32_t index) override { listIndex = index; }
    std::int32_t GetListIndex() override { return listIndex; }

    std::function<void()> then;
    float lastDt = 0.0f;

private:
    Strings& journal;
    std::string name;
    std::int32_t id;
    // Stays -1 until a manager assigns a position.
    std::int32_t listIndex = -1;
};

class CountingTickable : public TickableBehaviour {
public:
    // Sums the steps, so the total divided by kStep is the number of calls received.
    void OnTickableUpdated(float dt) override { seconds += dt; }
    float seconds = 0.0f;
};

struct TickSteps : ::testing::Test {
    TickSteps() {
        RegisterCoreComponents();
        // The manager has to exist before a test adds a TickableBehaviour, which looks it up on
        // being enabled and otherwise stays unregistered.
        manager = engine.CreateObject("ticks")->AddComponent<TickManager>();
    }
    // Empties the journal while returning it, so each comparison covers only what ran since the
    // last one.
    Strings Take() { return std::exchange(journal, {}); }

    Engine engine;
    TickManager* manager = nullptr;
    Strings journal;
};

TEST_F(TickSteps, GroupsRunInOrderOfFirstRegistrationAndTickablesInOrderWithinThem) {
    ASSERT_EQ(TickManager::Instance(), manager);
    // Locals of the test body are destroyed before the fixture's members, so the manager is still
    // there when these destructors detach from it.
    Ticker a(journal, "A", 1), c(journal, "C", 2), b(journal, "B", 1);
    manager->AddTickable(&a);
    manager->AddTickable(&c);
    manager->AddTickable(&b);
    EXPECT_EQ(manager->keyList, (std::vector<std::int32_t>{1, 2}));
    // B is the second entry of group 1, hence index 1, although it was the third tickable added.
    EXPECT_EQ(b.GetListIndex(), 1);
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"A", "B", "C"}));
    EXPECT_FLOAT_EQ(a.lastDt, kStep);

    manager->RemoveTickable(&a);
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"B", "C"}));
    EXPECT_EQ(b.GetListIndex(), 1);  // the position at registration, not renumbered
}

TEST_F(TickSteps, AnEmptiedGroupStaysInTheKeyListAndIsSkipped) {
    Ticker a(journal, "A", 1), c(journal, "C", 2);
    manager->AddTickable(&a);
    manager->AddTickable(&c);
    // Removes the only entry of group 1, while its vector and its key remain.
    manager->RemoveTickable(&a);
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"C"}));
    EXPECT_EQ(manager->keyList, (std::vector<std::int32_t>{1, 2}));
    manager->AddTickable(&a);  // the group keeps its place
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"A", "C"}));
}

TEST_F(TickSteps, TickablesAddedDuringTheStepAreCalledIfTheirGroupIsNotBehind) {
    Ticker first(journal, "first", 1), second(journal, "second", 2);
    Ticker sameGroup(journal, "sameGroup", 2), earlierGroup(journal, "earlierGroup", 1),
        newGroup(journal, "newGroup", 3);
    manager->AddTickable(&first);
    manager->AddTickable(&second);
    // The callback fires on each frame, so without this guard the second frame would register the
    // three tickables again.
    bool once = true;
    second.then = [&] {
        if (!std::exchange(once, false)) return;
        manager->AddTickable(&sameGroup);
        // Group 1 has already been walked when this runs in group 2, so the tickable waits for the
        // next frame. The other two are reached now, because the lengths of the current list and
        // of keyList are read again before each step.
        manager->AddTickable(&earlierGroup);
        manager->AddTickable(&newGroup);
    };
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"first", "second", "sameGroup", "newGroup"}));
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"first", "earlierGroup", "second", "sameGroup", "newGroup"}));
}

// Lifetimes: tickables that die while registered, also from inside the step.
TEST_F(TickSteps, ATickableDestroyedWhileRegisteredLeavesItsGroup) {
    Ticker a(journal, "A", 1), c(journal, "C", 1);
    // Held by pointer so that its destruction can happen at a chosen point while it is registered.
    auto b = std::make_unique<Ticker>(journal, "B", 1);
    manager->AddTickable(&a);
    manager->AddTickable(b.get());
    manager->AddTickable(b.get());  // twice: both go
    manager->AddTickable(&c);
    b.reset();
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"A", "C"}));
    // Looks at the stored pointers directly, as a leftover entry would point to a destroyed
    // object.
    EXPECT_EQ(manager->TickableDict().at(1), (std::vector<ITickable*>{&a, &c}));
}

TEST_F(TickSteps, TickablesLeavingDuringTheStepMakeItSkipNoOther) {
    auto first = std::make_unique<Ticker>(journal, "first", 1);
    auto last = std::make_unique<Ticker>(journal, "last", 1);
    Ticker removing(journal, "removing", 1), destroying(journal, "destroying", 1);
    for (ITickable* t : std::initializer_list<ITickable*>{first.get(), &removing, &destroying, last.get()})
        manager->AddTickable(t);
    // The cursor is 2 while this runs, and erasing index 1 takes it back to 1, where destroying
    // now sits.
    removing.then = [&] { manager->RemoveTickable(&removing); };
    destroying.then = [&] {
        // The list is now first, destroying, last, with the cursor at 2. Erasing index 0 moves the
        // cursor to 1. Erasing last, then at index 1, leaves it at 1, which equals the new size,
        // so the loop ends.
        first.reset();  // behind the step
        last.reset();   // ahead of it
    };
    engine.Frame(kStep);
    EXPECT_EQ(Take(), (Strings{"first", "removing", "destroying"}));
    engine.Frame(kStep);
    // The callback runs again here, but resetting pointers that are already empty does nothing.
    EXPECT_EQ(Take(), (Strings{"destroying"}));
}

TEST_F(TickSteps, AManagerDestroyedFirstIsForgottenByItsTickables) {
    auto t = std::make_unique<Ticker>(journal, "T", 1);
    manager->AddTickable(t.get());
    // The manager's destructor clears the link in the tickable, so the later reset finds null and
    // makes no call.
    engine.DestroyImmediate(manager->GetSceneObject());
    engine.Frame(kStep);  // the manager's memory goes at the end of the frame
    EXPECT_TRUE(Take().empty());
    t.reset();  // must not reach the manager
}

TEST_F(TickSteps, ATickableBehaviourIsRegisteredExactlyWhileEnabled) {
    auto* t = engine.CreateObject("t")->AddComponent<CountingTickable>();
    // Registration happens within AddComponent, with no frame needed.
    EXPECT_TRUE(t->IsAdded());
    EXPECT_EQ(manager->TickableDict().at(t->GetId()).size(), 1u);
    engine.Frame(kStep);
    EXPECT_FLOAT_EQ(t->seconds, kStep);
    t->SetEnabled(false);
    EXPECT_FALSE(t->IsAdded());
    engine.Frame(kStep);
    // The total is still one step, so the second frame did not reach the disabled component.
    EXPECT_FLOAT_EQ(t->seconds, kStep);
    t->SetEnabled(true);
    engine.DestroyImmediate(t->GetSceneObject());
    // The group itself outlives its last member, so at() finds an empty vector rather than
    // throwing.
    EXPECT_TRUE(manager->TickableDict().at(t->GetId()).empty());
}

TEST_F(TickSteps, DisablingOneThatWasNeverEnabledRemovesNothing) {
    // Creates the shared group first. The comparison below then shows that its one entry is left
    // alone.
    auto* plain = engine.CreateObject("plain")->AddComponent<CountingTickable>();
    Platform::SceneObject* asleep = engine.CreateObject("asleep");
    // Deactivated before the component is added, so the component is never enabled and isAdded
    // stays false.
    asleep->SetActive(false);
    auto* never = asleep->AddComponent<CountingTickable>();
    Platform::LogCapture capture;
    never->OnTickableDisabled();
    EXPECT_EQ(manager->TickableDict().at(plain->GetId()), (std::vector<ITickable*>{plain}));
    EXPECT_TRUE(capture.Lines().empty());
}

class OtherTickable : public TickableBehaviour {};

TEST_F(TickSteps, EveryTickableBehaviourSharesOneGroup) {
    auto* one = engine.CreateObject("one")->AddComponent<CountingTickable>();
    auto* other = engine.CreateObject("other")->AddComponent<OtherTickable>();
    // Neither class overrides GetId, so both return the id derived from TickableBehaviour.
    EXPECT_EQ(one->GetId(), other->GetId());
    EXPECT_EQ(manager->keyList.size(), 1u);
}

// Reads the manager in its own wake step, to show the manager woke first.
class EarlyReader : public Platform::Behaviour {
public:
    // Stores the answer at wake time, since a later look would find the manager whatever the
    // order.
    void Awake() override { sawManager = TickManager::Instance() != nullptr; }
    bool sawManager = false;
};

TEST(TickManagerSetUp, WakesBeforeOrdinaryComponentsOfTheSameLoad) {
    RegisterCoreComponents();
    Platform::ComponentRegistry::Register<EarlyReader>("TickTestEarlyReader");
    Platform::ComponentRegistry::Register<CountingTickable>("TickTestCountingTickable");
    EXPECT_EQ(Platform::ComponentRegistry::Find("TickManager")->executionOrder, -4997);
    Engine engine;
    Platform::SceneObject* reader = engine.CreateTemplateObject("reader");
    reader->AddComponent<EarlyReader>();
    reader->AddComponent<CountingTickable>();
    Platform::SceneObject* ticks = engine.CreateTemplateObject("ticks");  // after the reader in the scene
    ticks->AddComponent<TickManager>();
    // The reader comes first in the scene, so only the wake order can put the manager ahead of it.
    Platform::SceneObject* const scene[] = {reader, ticks};
    const std::vector<Platform::SceneObject*> loaded = engine.LoadScene(scene);
    EXPECT_TRUE(loaded[0]->GetComponent<EarlyReader>()->sawManager);
    EXPECT_TRUE(loaded[0]->GetComponent<CountingTickable>()->IsAdded());
    EXPECT_TRUE(loaded[1]->KeepAlive());
}

// Hides itself from the search in its wake step, so the singleton has to make the manager from its template.
class HidingTickManager : public TickManager {
public:
    void Awake() override {
        // Needs no one-time flag, unlike a class that is its own template: the copy is a plain
        // TickManager, whose Awake does not hide it.
        GetSceneObject()->SetActive(false);
        TickManager::Awake();
    }
};

TEST(TickManagerSetUp, IsMadeFromTheUpdateManagerTemplateWhenNoneIsPlaced) {
    RegisterCoreComponents();
    Engine engine;
    Platform::LogCapture capture;
    engine.CreateObject("hidden")->AddComponent<HidingTickManager>();
    TickManager* made = TickManager::Instance();
    ASSERT_NE(made, nullptr);
    // Confirms that the instance is the copy and not the hidden component that started the search.
    EXPECT_EQ(dynamic_cast<HidingTickManager*>(made), nullptr);
    // The copy is renamed to FullName, whatever its template is called.
    EXPECT_EQ(made->GetSceneObject()->Name(), "Nimbra.Core.Runtime.TickManager.TickManager");
    EXPECT_TRUE(made->GetSceneObject()->KeepAlive());
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::TickManager
