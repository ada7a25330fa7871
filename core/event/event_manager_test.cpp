/*
 * Tests the event bus mainly through a journal: recorders append a text per call, and a test
 * compares the texts and their order with what it expects. EventBus gives each test its own bus
 * and three recorders, BusReentry runs a table of bus changes made from inside a raise, and
 * SceneBus adds an engine so that listeners can be destroyed. Only the instance test touches the
 * process-wide bus.
 */
#include "core/event/event_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/engine.h"

namespace Nimbra::Core::Runtime::EventManager {
namespace {

using Strings = std::vector<std::string>;

struct HeroDie : GameEvent {
    int heroType = 0;
};
// Derives from HeroDie rather than from GameEvent directly, so a test can show that listeners of a
// base class are not called for it.
struct ArcherDie : HeroDie {};
struct BossDie : GameEvent {};

// Writes "<name>:<event>" for every call; `then` runs after the note (to change the bus from inside a raise).
class Recorder {
public:
    Recorder(Strings& sink, std::string label) : journal(sink), name(std::move(label)) {}
    void OnHero(const HeroDie& e) {
        journal.push_back(name + ":hero" + std::to_string(e.heroType));
        if (then) then();
    }
    void OnBoss(const BossDie&) { journal.push_back(name + ":boss"); }
    void OnAny(const GameEvent&) { journal.push_back(name + ":any"); }
    void OnHeroConst(const HeroDie&) const { journal.push_back(name + ":const"); }

    Strings& journal;
    std::string name;
    std::function<void()> then;
};

// A free function has no object to hold its sink, so the journal reaches it through this pointer,
// which the test using it sets first and clears at the end.
Strings* freeJournal = nullptr;
void FreeOnHero(const HeroDie&) {
    freeJournal->push_back("free:hero");
}

struct EventBus : ::testing::Test {
    // Hands over the entries written since the last call and leaves the journal empty, so each
    // check sees only the raises made after the previous one.
    Strings Take() { return std::exchange(journal, {}); }
    void RaiseHero(int type = 0) {
        HeroDie e;
        e.heroType = type;
        bus.Raise(e);
    }

    EventManager bus;
    // Declared before the recorders because they bind a reference to it in their initializers.
    Strings journal;
    Recorder a{journal, "a"};
    Recorder b{journal, "b"};
    Recorder c{journal, "c"};
};

TEST_F(EventBus, AddingTwiceRegistersOnceAndOneRemovalUnregisters) {
    bus.AddListener(&a, &Recorder::OnHero);
    bus.AddListener(&a, &Recorder::OnHero);
    EXPECT_EQ(bus.DelegateLookupCount(), 1);
    RaiseHero(3);
    EXPECT_EQ(Take(), (Strings{"a:hero3"}));

    bus.RemoveListener(&a, &Recorder::OnHero);
    EXPECT_EQ(bus.DelegateLookupCount(), 0);
    RaiseHero();
    EXPECT_TRUE(Take().empty());
    bus.RemoveListener(&a, &Recorder::OnHero);  // not registered: harmless
    EXPECT_EQ(bus.DelegateLookupCount(), 0);
}

TEST_F(EventBus, SameMethodOnTwoObjectsIsTwoListenersCalledInOrderAdded) {
    bus.AddListener(&b, &Recorder::OnHero);
    bus.AddListener(&a, &Recorder::OnHero);
    bus.AddListener(&a, &Recorder::OnBoss);  // another method of the same object is another listener
    EXPECT_EQ(bus.DelegateLookupCount(), 3);
    RaiseHero();
    EXPECT_EQ(Take(), (Strings{"b:hero0", "a:hero0"}));
    bus.Raise(BossDie{});
    EXPECT_EQ(Take(), (Strings{"a:boss"}));
}

TEST_F(EventBus, LastRemovalDropsTheClassEntry) {
    bus.AddListener(&a, &Recorder::OnHero);
    bus.AddListener(&b, &Recorder::OnHero);
    bus.RemoveListener(&a, &Recorder::OnHero);
    // The class keeps its entry as long as one listener is left; removing b below takes the entry
    // away.
    EXPECT_EQ(bus.DelegateCount<HeroDie>(), 1u);
    bus.RemoveListener(&b, &Recorder::OnHero);
    EXPECT_FALSE(bus.HasEntry<HeroDie>());
    RaiseHero();
    EXPECT_TRUE(Take().empty());
}

TEST_F(EventBus, OnlyTheExactClassOfTheEventIsCalled) {
    bus.AddListener(&a, &Recorder::OnAny);   // GameEvent
    bus.AddListener(&b, &Recorder::OnHero);  // HeroDie
    // The bus looks up the typeid of the event, here ArcherDie, so neither the HeroDie nor the
    // GameEvent listener is called, although both are base classes.
    bus.Raise(ArcherDie{});
    EXPECT_TRUE(Take().empty());
    RaiseHero();
    EXPECT_EQ(Take(), (Strings{"b:hero0"}));
    bus.Raise(GameEvent{});
    EXPECT_EQ(Take(), (Strings{"a:any"}));
}

TEST_F(EventBus, ConstMethodsAndFreeFunctionsAreListenersToo) {
    freeJournal = &journal;
    bus.AddListener(&FreeOnHero);
    // Gives the same key again (null object, same function), so a single "free:hero" is expected
    // below.
    bus.AddListener(&FreeOnHero);
    const Recorder& constant = c;
    // A const method matches only the AddListener overload that takes a const owner.
    bus.AddListener(&constant, &Recorder::OnHeroConst);
    RaiseHero();
    EXPECT_EQ(Take(), (Strings{"free:hero", "c:const"}));
    bus.RemoveListener(&FreeOnHero);
    bus.RemoveListener(&constant, &Recorder::OnHeroConst);
    EXPECT_FALSE(bus.HasEntry<HeroDie>());
    freeJournal = nullptr;
}

// What the first listener does while it is being called, and who is called in that raise and the next.
struct ReentryCase {
    // Becomes part of the test name through ReentryName, and GoogleTest wants such names unique
    // and made of letters, digits or underscores.
    const char* name;
    // Takes the fixture as an argument because the table is built before any fixture exists.
    std::function<void(EventBus&)> firstDoes;
    Strings firstRaise;
    Strings secondRaise;
};

class BusReentry : public EventBus, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(BusReentry, ARaiseWalksTheListAsItStoodWhenItBegan) {
    bus.AddListener(&a, &Recorder::OnHero);
    bus.AddListener(&b, &Recorder::OnHero);
    bool once = true;
    a.then = [&] {
        // Limits the action to a's first call. Without it RaisesAgainInside would never end, since
        // the inner raise calls a again, which would raise again.
        if (std::exchange(once, false)) GetParam().firstDoes(*this);
    };
    RaiseHero(1);
    EXPECT_EQ(Take(), GetParam().firstRaise);
    RaiseHero(2);
    EXPECT_EQ(Take(), GetParam().secondRaise);
}

// In RaisesAgainInside, a notes hero1 and raises 9; that inner raise runs through a and b to its
// end before the outer walk goes on to b, which gives a:hero1, a:hero9, b:hero9, b:hero1.
const ReentryCase kReentryCases[] = {
    {"RemovesItself",
     [](EventBus& t) { t.bus.RemoveListener(&t.a, &Recorder::OnHero); },
     {"a:hero1", "b:hero1"},
     {"b:hero2"}},
    {"RemovesALaterOne",
     [](EventBus& t) { t.bus.RemoveListener(&t.b, &Recorder::OnHero); },
     {"a:hero1", "b:hero1"},
     {"a:hero2"}},
    {"AddsANewOne",
     [](EventBus& t) { t.bus.AddListener(&t.c, &Recorder::OnHero); },
     {"a:hero1", "b:hero1"},
     {"a:hero2", "b:hero2", "c:hero2"}},
    {"RemovesAllAndAddsBack",
     [](EventBus& t) {
         // The bus list goes from {a, b} to {b}, then to no entry, then to a new {b}. The raise in
         // progress still walks the first list, so b is called once in it and not a second time
         // for being added back.
         t.bus.RemoveListener(&t.a, &Recorder::OnHero);
         t.bus.RemoveListener(&t.b, &Recorder::OnHero);
         t.bus.AddListener(&t.b, &Recorder::OnHero);
     },
     {"a:hero1", "b:hero1"},
     {"b:hero2"}},
    {"RaisesAgainInside",
     [](EventBus& t) { t.RaiseHero(9); },
     {"a:hero1", "a:hero9", "b:hero9", "b:hero1"},
     {"a:hero2", "b:hero2"}},
};

std::string ReentryName(const ::testing::TestParamInfo<ReentryCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BusReentry, ::testing::ValuesIn(kReentryCases), ReentryName);

TEST_F(EventBus, AThrowingListenerEndsTheWalkAndReachesTheRaiser) {
    bus.AddListener(&a, &Recorder::OnHero);
    bus.AddListener(&b, &Recorder::OnHero);
    a.then = [] { throw std::runtime_error("listener failed"); };
    EXPECT_THROW(RaiseHero(), std::runtime_error);
    // The recorder writes its note before it runs the throwing action, so a's entry is there,
    // while b is never reached.
    EXPECT_EQ(Take(), (Strings{"a:hero0"}));
}

TEST(EventManagerInstance, IsMadeOnceAndKept) {
    EventManager& first = EventManager::Instance();
    EXPECT_EQ(&first, &EventManager::Instance());
}

// Listeners owned by scene components: a destroyed component is never called and leaves the bus.
class ListeningComponent : public Platform::Behaviour {
public:
    void OnHero(const HeroDie&) {
        if (journal) journal->push_back(GetSceneObject()->Name());
        if (then) then();
    }
    // Null unless the component came from SceneBus::Make; OnHero then writes nothing.
    Strings* journal = nullptr;
    std::function<void()> then;
};

// Is not a scene object itself, but its virtual methods make it polymorphic, which lets the bus
// find the component behind the pointer with dynamic_cast.
class IHeroListener {
public:
    virtual ~IHeroListener() = default;
    virtual void Heard(const HeroDie&) = 0;
};

class InterfaceComponent : public Platform::Behaviour, public IHeroListener {
public:
    void Heard(const HeroDie&) override { ++heard; }
    int heard = 0;
};

struct SceneBus : EventBus {
    ListeningComponent* Make(const char* name) {
        auto* l = engine.CreateObject(name)->AddComponent<ListeningComponent>();
        l->journal = &journal;
        bus.AddListener(l, &ListeningComponent::OnHero);
        return l;
    }
    // As a member of the derived fixture it is destroyed before the bus and the journal in the
    // base.
    Platform::Engine engine;
};

TEST_F(SceneBus, ADestroyedListenerIsNeverCalledAndDropsOut) {
    ListeningComponent* first = Make("first");
    Make("second");
    auto* viaInterface = engine.CreateObject("iface")->AddComponent<InterfaceComponent>();
    // Registering through the interface hides the component's type from the bus at compile time,
    // yet its destruction must still be noticed.
    IHeroListener* asInterface = viaInterface;
    bus.AddListener(asInterface, &IHeroListener::Heard);
    EXPECT_EQ(bus.DelegateLookupCount(), 3);

    engine.DestroyImmediate(first->GetSceneObject());
    // Destroys just the component, where the line above destroys a whole scene object; either way
    // the listener counts as dead.
    engine.DestroyImmediate(viaInterface);
    EXPECT_EQ(bus.DelegateLookupCount(), 1);  // no longer registered from the moment they are destroyed
    RaiseHero();
    EXPECT_EQ(Take(), (Strings{"second"}));
    EXPECT_EQ(bus.DelegateCount<HeroDie>(), 1u);  // the raise dropped the dead wrappers
}

TEST_F(SceneBus, AListenerDestroyedByAnEarlierOneInTheSameRaiseIsSkipped) {
    ListeningComponent* killer = Make("killer");
    ListeningComponent* victim = Make("victim");
    // The victim is already in the list being walked, so only the check made just before each call
    // can keep it from being called.
    killer->then = [&] { engine.DestroyImmediate(victim->GetSceneObject()); };
    RaiseHero();
    EXPECT_EQ(Take(), (Strings{"killer"}));
    EXPECT_EQ(bus.DelegateLookupCount(), 1);
}

TEST_F(SceneBus, ADestroyedOwnerCannotRegister) {
    auto* l = engine.CreateObject("gone")->AddComponent<ListeningComponent>();
    engine.DestroyImmediate(l->GetSceneObject());  // memory stays until the end of the frame
    bus.AddListener(l, &ListeningComponent::OnHero);
    // Add tests the wrapper before it touches anything, so neither the lookup nor the class list
    // gets an entry.
    EXPECT_EQ(bus.DelegateLookupCount(), 0);
    EXPECT_FALSE(bus.HasEntry<HeroDie>());
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::EventManager
