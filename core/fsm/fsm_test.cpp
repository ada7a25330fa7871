/*
 * Drives a two-state machine and compares the exact order of hooks and log lines with what each
 * scenario should leave behind. Probe actions append their label and hook name to a journal owned
 * by the fixture, then may run a reaction, which is how a test changes state or adds an action in
 * the middle of a pass. Take hands over the journal and empties it, so a check sees just the hooks
 * noted since the previous Take. Logged problems are table rows run through one parameterised
 * test.
 */
#include "core/fsm/fsm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.h"

// Named (not anonymous) so the action's text form is predictable in the messages.
namespace FsmTestKit {

using Nimbra::Core::Runtime::FSM::FSMAction;
using Nimbra::Core::Runtime::FSM::FSMState;
using Strings = std::vector<std::string>;

// Notes "<label>.<hook>" for every hook; the optional reactions run after the note.
class Probe : public FSMAction {
public:
    // The base constructor lists the probe in its state, so creation order is note order. The sink
    // is held by reference and must outlive the probe.
    Probe(FSMState* state, Strings& sink, std::string label)
        : FSMAction(state), journal(sink), name(std::move(label)) {}
    void OnEnter() override { Note("enter", onEnter); }
    void OnUpdate(float dt) override {
        lastDt = dt;
        Note("update", onUpdate);
    }
    void OnExit() override { Note("exit", onExit); }
    void OnDestroy() override { Note("destroy", nullptr); }

    std::function<void()> onEnter, onUpdate, onExit;
    // A negative start value cannot be mistaken for a frame time passed by a test.
    float lastDt = -1.0f;

private:
    void Note(const char* hook, const std::function<void()>& then) {
        // Noted before the reaction runs, so hooks set off by the reaction come later in the
        // journal: a.update, then a.exit.
        journal.push_back(name + "." + hook);
        if (then) then();
    }
    Strings& journal;
    std::string name;
};

}  // namespace FsmTestKit

namespace Nimbra::Core::Runtime::FSM {
namespace {

using FsmTestKit::Probe;
using Platform::LogCapture;
using Platform::LogLevel;
using Strings = std::vector<std::string>;

struct FsmMachine : ::testing::Test {
    FsmMachine() {
        s1 = fsm.AddState(1);
        s2 = fsm.AddState(2);
        a = s1->CreateAction<Probe>(journal, "a");
        b = s2->CreateAction<Probe>(journal, "b");
    }
    Strings Take() { return std::exchange(journal, {}); }

    // Declared before fsm and so destroyed after it: the probes owned by the machine's states
    // refer to this vector.
    Strings journal;
    FSM fsm{"Test FSM"};
    FSMState* s1 = nullptr;
    FSMState* s2 = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
    LogCapture capture;
};

TEST_F(FsmMachine, ANewMachineIsIdle) {
    EXPECT_EQ(fsm.Name(), "Test FSM");
    // 0 is what the getters return for no state, which is why the fixture numbers its states from
    // 1.
    EXPECT_EQ(fsm.GetCurrentState(), 0);
    EXPECT_EQ(fsm.GetPreviousState(), 0);
    fsm.Update(0.5f);
    fsm.Destroy();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(FsmMachine, AChangeLeavesTheOldStateBeforeEnteringTheNewOne) {
    fsm.Start(1);
    EXPECT_EQ(Take(), (Strings{"a.enter"}));
    // The first Start had no state to leave, so there is still no previous one.
    EXPECT_EQ(fsm.GetPreviousState(), 0);
    fsm.ChangeToState(s2);
    EXPECT_EQ(Take(), (Strings{"a.exit", "b.enter"}));
    EXPECT_EQ(fsm.GetCurrentState(), 2);
    EXPECT_EQ(fsm.GetPreviousState(), 1);
    fsm.Update(0.25f);
    EXPECT_EQ(Take(), (Strings{"b.update"}));
    EXPECT_FLOAT_EQ(b->lastDt, 0.25f);
}

TEST_F(FsmMachine, StartOnARunningMachineLeavesEvenTheSameState) {
    fsm.Start(1);
    // Drops the first a.enter, so the next Take shows the restart alone.
    Take();
    fsm.Start(1);
    EXPECT_EQ(Take(), (Strings{"a.exit", "a.enter"}));
    EXPECT_EQ(fsm.GetCurrentState(), 1);
    EXPECT_EQ(fsm.GetPreviousState(), 1);  // its own previous state
}

TEST_F(FsmMachine, EventsFollowTheCurrentStatesTransitions) {
    s1->AddTransition(10, s2);
    s2->AddTransition(20, s1);
    fsm.Start(1);
    // Event 10 leads from state 1 to 2 and event 20 back again, so the previous state ends as 2.
    s1->SendEvent(10);  // the state forwards to its machine
    fsm.SendEvent(20);
    EXPECT_EQ(Take(), (Strings{"a.enter", "a.exit", "b.enter", "b.exit", "a.enter"}));
    EXPECT_EQ(fsm.GetPreviousState(), 2);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(FsmMachine, AnEnterHookThatChangesStateEndsThatStatesEnterPass) {
    // Created after a, so it follows a in every pass over s1.
    auto* second = s1->CreateAction<Probe>(journal, "a2");
    a->onEnter = [&] { fsm.ChangeToState(s2); };
    fsm.Start(1);
    // a's change leaves s1 (every exit hook of s1 runs) and enters s2; s1's remaining enter hooks are
    // skipped.
    EXPECT_EQ(Take(), (Strings{"a.enter", "a.exit", "a2.exit", "b.enter"}));
    EXPECT_EQ(fsm.GetCurrentState(), 2);
    // The previous state is 1 because s1 was already current when its enter hook made the change.
    EXPECT_EQ(fsm.GetPreviousState(), 1);
    (void)second;
}

TEST_F(FsmMachine, AnUpdateHookThatChangesStateEndsTheUpdatePass) {
    s1->CreateAction<Probe>(journal, "a2");
    a->onUpdate = [&] { fsm.ChangeToState(s2); };
    fsm.Start(1);
    Take();
    fsm.Update(0.1f);
    // a2.update is missing because the change ended that pass, yet a2.exit is present: the exit
    // pass covers the whole list.
    EXPECT_EQ(Take(), (Strings{"a.update", "a.exit", "a2.exit", "b.enter"}));
}

TEST_F(FsmMachine, AnActionMadeDuringAPassIsReachedInThatPass) {
    fsm.Start(1);
    Take();
    bool once = true;
    a->onUpdate = [&] {
        // exchange yields true on the first call and false afterwards, so further updates would
        // not add more actions.
        if (std::exchange(once, false)) s1->CreateAction<Probe>(journal, "late");
    };
    fsm.Update(0.1f);
    // The new action is appended at index 1 while the pass is at index 0, so the pass still gets
    // to it. It has no enter note, since s1 was entered before it existed.
    EXPECT_EQ(Take(), (Strings{"a.update", "late.update"}));
}

TEST_F(FsmMachine, DestroyReachesOnlyTheCurrentStatesActionsInOrder) {
    s1->CreateAction<Probe>(journal, "a2");
    fsm.Start(1);
    Take();
    fsm.Destroy();
    // b is absent because s2 is not current.
    EXPECT_EQ(Take(), (Strings{"a.destroy", "a2.destroy"}));
    EXPECT_EQ(fsm.GetCurrentState(), 1);  // the states are left as they are
}

// Every report of the machine: the exact line, its level, and what the call left behind.
struct ReportCase {
    const char* name;
    // Runs against the fresh fixture of its own case, so no row sees states or log lines left by
    // another.
    std::function<void(FsmMachine&)> act;
    LogLevel level;
    std::string text;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MachineReports : public FsmMachine, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(MachineReports, ReportOneLineAndChangeNothingElse) {
    GetParam().act(*this);
    // The whole list is compared, so an additional line at any level fails the case, as does the
    // right text at the wrong level.
    EXPECT_EQ(capture.Lines(), (std::vector<LogCapture::Line>{{GetParam().level, GetParam().text}}));
}

const ReportCase kReportCases[] = {
    {"StartWithAnUnknownId",
     [](FsmMachine& m) {
         m.fsm.Start(7);
         EXPECT_EQ(m.fsm.GetCurrentState(), 0);
         EXPECT_TRUE(m.Take().empty());
     },
     LogLevel::Warning, "The FSM doesn't contain: 7"},
    {"StartWithANegativeId", [](FsmMachine& m) { m.fsm.Start(-3); }, LogLevel::Warning,
     "The FSM doesn't contain: -3"},
    {"AddStateTwice",
     [](FsmMachine& m) {
         // The null result matters to callers that chain calls on the new state.
         EXPECT_EQ(m.fsm.AddState(1), nullptr);
         m.fsm.Start(1);  // the first state, with its action, is still there
         EXPECT_EQ(m.Take(), (Strings{"a.enter"}));
     },
     LogLevel::Warning, "The FSM already contains: 1"},
    {"EventWithoutTransition",
     [](FsmMachine& m) {
         m.fsm.Start(1);
         m.Take();
         m.fsm.SendEvent(5);
         EXPECT_EQ(m.fsm.GetCurrentState(), 1);
         EXPECT_TRUE(m.Take().empty());  // hooks are not re-run
     },
     LogLevel::Warning, "The current state has no transition for event 5"},
    {"TransitionMappedTwice",
     [](FsmMachine& m) {
         // A third state makes the two mappings distinguishable: event 4 must end in state 2,
         // while an overwritten entry would lead to 3.
         FSMState* s3 = m.fsm.AddState(3);
         m.s1->AddTransition(4, m.s2);
         m.s1->AddTransition(4, s3);
         EXPECT_EQ(m.s1->GetTransition(4), m.s2);
         m.fsm.Start(1);
         m.fsm.SendEvent(4);
         EXPECT_EQ(m.fsm.GetCurrentState(), 2);
     },
     LogLevel::Error, "state 1 already contains transition for 4"},
    {"ActionAddedTwice",
     [](FsmMachine& m) {
         // CreateAction already listed a through its constructor, so this is the second attempt.
         // The message shows the type name, not the probe's label.
         m.s1->AddAction(m.a);
         EXPECT_EQ(m.s1->GetActions().size(), 1u);
     },
     LogLevel::Warning, "This state already contains FsmTestKit.Probe"},
    {"PlainActionAddedTwice",
     [](FsmMachine& m) {
         // An action of the base type itself shows that every namespace level appears in the
         // dotted name.
         FSMAction* plain = m.s1->CreateAction<FSMAction>();
         m.s1->AddAction(plain);
     },
     LogLevel::Warning, "This state already contains Nimbra.Core.Runtime.FSM.FSMAction"},
    {"ActionOfAnotherState",
     [](FsmMachine& m) {
         m.s1->AddAction(m.b);  // added anyway: its hooks now run for s1 too
         m.fsm.Start(1);
         EXPECT_EQ(m.Take(), (Strings{"a.enter", "b.enter"}));
     },
     LogLevel::Warning, "This state doesn't own FsmTestKit.Probe"},
    {"EventToAnUnstartedMachine", [](FsmMachine& m) { m.fsm.SendEvent(1); }, LogLevel::Error,
     "The FSM Test FSM has not started: event 1 ignored"},
    {"ChangeToNoState",
     [](FsmMachine& m) {
         m.fsm.ChangeToState(nullptr);
         EXPECT_EQ(m.fsm.GetCurrentState(), 0);
     },
     LogLevel::Error, "The FSM Test FSM cannot change to a null state"},
};

std::string ReportName(const ::testing::TestParamInfo<ReportCase>& param) {
    // GoogleTest builds the test's name from this, so row names must be unique and hold no spaces
    // or punctuation.
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MachineReports, ::testing::ValuesIn(kReportCases), ReportName);

TEST_F(FsmMachine, AChangeFromAnExitHookIsReportedInDebugBuildsOnly) {
    FSMState* s3 = fsm.AddState(3);
    bool once = true;
    a->onExit = [&] {
        // The nested change can run s1's exit hooks again; without the guard, a could then recurse
        // without end.
        if (std::exchange(once, false)) fsm.ChangeToState(s3);
    };
    fsm.Start(1);
    fsm.ChangeToState(s2);
#ifdef NDEBUG
    // Only the log is checked here, not the resulting state, because a change from an exit hook is
    // unsupported.
    EXPECT_TRUE(capture.Lines().empty());
#else
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (Strings{"State cannont be changed on exit of the specified state"}));
#endif
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::FSM
