/*
 * Checks the manager through probes that write each hook call to a shared journal, so expectations
 * compare exact order and not just counts. Take empties the journal, which limits each expectation
 * to the steps since the previous one. Lambdas placed in the probes launch, restart or destroy
 * processes from inside a pass. The closing tests cover the callback list alone and the component
 * that drives a manager from engine frames.
 */
#include "core/process/process_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/process/callback_list.h"
#include "core/process/process_rythmer.h"
#include "platform/log/assert.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace Nimbra::Core::Runtime::Process {
namespace {

using Platform::LogCapture;
using Platform::LogLevel;
using Strings = std::vector<std::string>;

// Notes every hook as "<name>.<hook>"; `onUpdate` runs after the note of each update.
class Probe : public Process {
public:
    Probe(Strings& sink, std::string label) : journal(sink), name(std::move(label)) {}
    void Update(float dt) override {
        journal.push_back(name + ".update");
        elapsed += dt;
        if (onUpdate) onUpdate();
    }
    void Pause(bool isPause) override { journal.push_back(name + (isPause ? ".pause" : ".resume")); }
    void OnBegin() override { journal.push_back(name + ".begin"); }
    void OnTerminate() override {
        journal.push_back(name + ".terminate");
        if (onTerminate) onTerminate();
    }
    // Subscribes a callback that notes "<name>.<label>".
    void Listen(const std::string& label) {
        TerminateCallback.Add([this, label] { journal.push_back(name + "." + label); });
    }
    // Terminates itself on its n-th update.
    void EndOnUpdate(int n) {
        // The count lives in the lambda and is not reset by a relaunch. With n = 2 the second
        // update terminates, and a third, at count 3, does not.
        onUpdate = [this, n, count = 0]() mutable {
            if (++count == n) Terminate();
        };
    }

    std::function<void()> onUpdate, onTerminate;
    float elapsed = 0.0f;

private:
    // Held by reference, so the journal must outlive the probe.
    Strings& journal;
    std::string name;
};

struct ProcessPass : ::testing::Test {
    // Returns the notes so far and leaves an empty journal behind.
    Strings Take() { return std::exchange(journal, {}); }
    bool Runs(const Process& p) const {
        for (const Process* q : manager.Processes())
            if (q == &p) return true;
        return false;
    }

    // Declaration order matters: members are destroyed in reverse, so the probes go before the
    // manager they may be listed in, and before the journal they refer to.
    Strings journal;
    ProcessManager manager;
    Probe a{journal, "a"};
    Probe b{journal, "b"};
    Probe c{journal, "c"};
    LogCapture capture;
};

TEST_F(ProcessPass, AProcessEndingInItsFirstUpdateEndsInThatPass) {
    a.EndOnUpdate(1);
    a.Listen("callback1");
    a.Listen("callback2");
    manager.LaunchProcess(&a);
    EXPECT_EQ(a.State(), ProcessState::STARTED);
    EXPECT_EQ(Take(), (Strings{"a.begin"}));
    manager.UpdateProcesses(0.1f);
    EXPECT_EQ(Take(), (Strings{"a.update", "a.terminate", "a.callback1", "a.callback2"}));
    EXPECT_FALSE(Runs(a));
    // Leaving the list does not touch the state, so the process still reads TERMINATED after
    // removal.
    EXPECT_EQ(a.State(), ProcessState::TERMINATED);
}

TEST_F(ProcessPass, AttachedProcessesBeginAtTheEndOfTheirParentsLastPassAndUpdateFromTheNext) {
    a.EndOnUpdate(2);
    a.Listen("callback");
    a.Attach(&b);
    a.Attach(&c);
    manager.LaunchProcess(&a);
    Take();
    manager.UpdateProcesses(0.1f);
    // The count is 1 of 2 here, so nothing ends and the attached processes stay unqueued.
    EXPECT_EQ(Take(), (Strings{"a.update"}));
    manager.UpdateProcesses(0.1f);
    EXPECT_EQ(Take(), (Strings{"a.update", "a.terminate", "a.callback", "b.begin", "c.begin"}));
    EXPECT_FALSE(Runs(a));
    EXPECT_TRUE(Runs(b) && Runs(c));
    manager.UpdateProcesses(0.1f);
    EXPECT_EQ(Take(), (Strings{"b.update", "c.update"}));
}

TEST_F(ProcessPass, ACancelledProcessGetsOneMoreUpdateThenGoesSilently) {
    a.Listen("callback");
    a.Attach(&b);
    manager.LaunchProcess(&a);
    Take();
    // Outside a pass this leaves the process listed; the manager sees the state only after the
    // next Update, hence the extra update.
    a.Cancel();
    EXPECT_EQ(capture.Lines(), (std::vector<LogCapture::Line>{{LogLevel::Info, "count down Cancel"}}));
    manager.UpdateProcesses(0.1f);
    EXPECT_EQ(Take(), (Strings{"a.update"}));  // no end step, no callback, b never begins
    EXPECT_TRUE(manager.Processes().empty());
    manager.UpdateProcesses(0.1f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ProcessPass, PauseSkipsProcessesThatEndedButAreNotRemovedYet) {
    for (Probe* p : {&a, &b, &c}) manager.LaunchProcess(p);
    Take();
    b.Terminate();
    c.Cancel();
    // b and c are still listed but already TERMINATED and CANCELLED, so only a receives the hook.
    manager.PauseProcesses(true);
    EXPECT_EQ(Take(), (Strings{"a.pause"}));
    manager.UpdateProcesses(0.1f);  // paused processes are still updated
    // b and c ended before this pass, yet each is updated once more before its state is checked;
    // only b gets an end step.
    EXPECT_EQ(Take(), (Strings{"a.update", "b.update", "b.terminate", "c.update"}));
    manager.PauseProcesses(false);
    EXPECT_EQ(Take(), (Strings{"a.resume"}));
}

TEST_F(ProcessPass, AProcessLaunchedDuringAPassIsUpdatedInThatPass) {
    bool once = true;
    a.onUpdate = [&] {
        // The flag limits the launch to the first update; without it, each pass would list b once
        // more.
        if (std::exchange(once, false)) manager.LaunchProcess(&b);
    };
    manager.LaunchProcess(&a);
    Take();
    manager.UpdateProcesses(0.1f);
    // The list grows from one entry to two while the loop is at index 0, so b is reached at index
    // 1.
    EXPECT_EQ(Take(), (Strings{"a.update", "b.begin", "b.update"}));
}

TEST_F(ProcessPass, AnEndStepThatRestartsTheProcessKeepsItRunningButStillLaunchesTheAttached) {
    a.EndOnUpdate(1);
    // The state is no longer TERMINATED when TerminateProcess checks it, so a is not queued for
    // removal.
    a.onTerminate = [&] { a.SetState(ProcessState::STARTED); };
    a.Attach(&b);
    manager.LaunchProcess(&a);
    Take();
    manager.UpdateProcesses(0.1f);
    EXPECT_EQ(Take(), (Strings{"a.update", "a.terminate", "b.begin"}));
    manager.UpdateProcesses(0.1f);
    // The update count of a is now 2, past its target of 1, so it does not terminate again.
    EXPECT_EQ(Take(), (Strings{"a.update", "b.update"}));
}

TEST_F(ProcessPass, ARemovedProcessCanBeLaunchedAgain) {
    a.EndOnUpdate(1);
    manager.LaunchProcess(&a);
    manager.UpdateProcesses(0.1f);
    Take();
    // Accepted because removal cleared the back pointer to the manager.
    manager.LaunchProcess(&a);
    EXPECT_EQ(a.State(), ProcessState::STARTED);
    EXPECT_EQ(Take(), (Strings{"a.begin"}));
    EXPECT_TRUE(Runs(a));
}

TEST_F(ProcessPass, ANullProcessIsRefusedWithOneLine) {
    manager.LaunchProcess(nullptr);
    a.Attach(nullptr);
    EXPECT_EQ(capture.Texts(LogLevel::Error), (Strings{"ProcessManager.LaunchProcess: the process is null",
                                                       "Process.Attach: the attached process is null"}));
    EXPECT_TRUE(manager.Processes().empty());
    EXPECT_TRUE(a.Attached().empty());
}

// Lifetimes: processes the launcher destroys while the manager still lists or queues them.
TEST_F(ProcessPass, ProcessesDestroyedDuringAPassAreNotReachedAgain) {
    auto later = std::make_unique<Probe>(journal, "later");
    auto self = std::make_unique<Probe>(journal, "self");
    // The entries are a, later and self at indexes 0, 1 and 2. Destroying later nulls index 1, so
    // self keeps index 2 and is still reached. In the second pass the pointer is already empty and
    // the reset does nothing.
    a.onUpdate = [&] { later.reset(); };
    self->onUpdate = [&] { self.reset(); };
    for (Process* p :
         {static_cast<Process*>(&a), static_cast<Process*>(later.get()), static_cast<Process*>(self.get())})
        manager.LaunchProcess(p);
    Take();
    manager.UpdateProcesses(0.1f);
    EXPECT_EQ(Take(), (Strings{"a.update", "self.update"}));
    EXPECT_EQ(manager.Processes(), (std::vector<Process*>{&a}));
    manager.UpdateProcesses(0.1f);
    EXPECT_EQ(Take(), (Strings{"a.update"}));
}

TEST_F(ProcessPass, AProcessDestroyedInItsEndStepRunsNoCallbackAndLaunchesNothing) {
    auto p = std::make_unique<Probe>(journal, "p");
    p->EndOnUpdate(1);
    p->Listen("callback");
    p->Attach(&b);
    // Destroys the process inside OnTerminate, so TerminateProcess returns before the callbacks
    // and before b could be queued.
    p->onTerminate = [&] { p.reset(); };
    manager.LaunchProcess(p.get());
    Take();
    manager.UpdateProcesses(0.1f);
    EXPECT_EQ(Take(), (Strings{"p.update", "p.terminate"}));
    EXPECT_TRUE(manager.Processes().empty());
    manager.UpdateProcesses(0.1f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ProcessPass, AQueuedProcessDestroyedBeforeItsLaunchIsSkipped) {
    auto queued = std::make_unique<Probe>(journal, "queued");
    a.EndOnUpdate(1);
    a.Attach(queued.get());
    a.Attach(&b);
    c.onUpdate = [&] { queued.reset(); };  // after a ended in this pass, before the launches
    manager.LaunchProcess(&a);
    manager.LaunchProcess(&c);
    Take();
    manager.UpdateProcesses(0.1f);
    EXPECT_EQ(Take(), (Strings{"a.update", "a.terminate", "c.update", "b.begin"}));
    // The queue held a null and b: the null is skipped and b is appended behind c, which never
    // left.
    EXPECT_EQ(manager.Processes(), (std::vector<Process*>{&c, &b}));
}

TEST_F(ProcessPass, AManagerDestroyedFirstIsForgottenByItsProcesses) {
    auto first = std::make_unique<ProcessManager>();
    auto p = std::make_unique<Probe>(journal, "p");
    first->LaunchProcess(p.get());
    // The manager's destructor clears the back pointer of p; otherwise the launch below would be
    // refused as running elsewhere.
    first.reset();
    manager.LaunchProcess(p.get());  // free to run elsewhere now
    EXPECT_TRUE(Runs(*p));
    // No pass is active, so the entry is erased at once and not left as a null.
    p.reset();
    EXPECT_TRUE(manager.Processes().empty());
}

TEST_F(ProcessPass, AProcessRunsInOneManagerAtATime) {
    manager.LaunchProcess(&a);
    ProcessManager other;
#if TB_ASSERTS
    // The death test runs the launch in a child process, so the expected abort does not end the
    // test run.
    EXPECT_DEATH(other.LaunchProcess(&a), "a process runs in one manager at a time");
#else
    other.LaunchProcess(&a);
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (Strings{"ProcessManager.LaunchProcess: the process runs in another manager"}));
    // The refusal comes before the process is appended, so the second manager stays empty.
    EXPECT_TRUE(other.Processes().empty());
#endif
}

TEST(CallbackList, ACallReachesThoseSubscribedWhenItBegan) {
    CallbackList<int> list;
    Strings heard;
    // Declared ahead of the first callback, which captures it by reference and reads it only when
    // invoked, after the real id has been assigned.
    CallbackList<int>::Id second = 0;
    const CallbackList<int>::Id first = list.Add([&](int v) {
        heard.push_back("first" + std::to_string(v));
        list.Remove(second);                                                    // skipped from now on
        list.Add([&](int w) { heard.push_back("late" + std::to_string(w)); });  // from the next call on
    });
    second = list.Add([&](int v) { heard.push_back("second" + std::to_string(v)); });
    // The first callback notes first1, removes the second before its turn and adds a late one,
    // which this call does not reach.
    list.Invoke(1);
    EXPECT_EQ(heard, (Strings{"first1"}));
    EXPECT_TRUE(list.Remove(first));
    // The id is already gone, so a repeated removal reports false.
    EXPECT_FALSE(list.Remove(first));
    // Only the late callback remains, which gives late2 and a count of 1.
    list.Invoke(2);
    EXPECT_EQ(heard, (Strings{"first1", "late2"}));
    EXPECT_EQ(list.Count(), 1u);
}

// The parameter is the value given to useEngineTime.
class ProcessRythmerTime : public ::testing::TestWithParam<bool> {};

TEST_P(ProcessRythmerTime, AdvancesItsManagerByFrameTimeOnlyWithEngineTime) {
    Platform::Engine engine;
    auto* rythmer = engine.CreateObject("rythmer")->AddComponent<ProcessRythmer>();
    rythmer->useEngineTime = GetParam();
    Strings journal;
    Probe p(journal, "p");
    rythmer->GetProcessManager()->LaunchProcess(&p);
    // Three frames of 0.25 add up to 0.75 when the component drives the manager.
    for (int i = 0; i < 3; ++i) engine.Frame(0.25f);
    if (GetParam()) {
        EXPECT_FLOAT_EQ(p.elapsed, 0.75f);  // one pass per frame, scaled frame time
    } else {
        // The launch itself still took place; without passes, no Update adds to the elapsed time.
        EXPECT_FLOAT_EQ(p.elapsed, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(EngineTime, ProcessRythmerTime, ::testing::Bool());

}  // namespace
}  // namespace Nimbra::Core::Runtime::Process
