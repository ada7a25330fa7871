/*
 * Checks when routines resume and what ends them. A fixture owns an engine and one host behaviour;
 * tests start coroutines on the host, advance the engine by hand in steps of 1/60 s and then read
 * a log or a counter. The log entries carry the frame number, so an expectation can name the exact
 * frame of a resume. Routines started before the first Frame call log frame 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/time/time.h"

namespace Platform {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class Host : public Behaviour {};

struct RoutineFixture : ::testing::Test {
    RoutineFixture() { host = engine.CreateObject("host")->AddComponent<Host>(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }
    Engine engine;
    Host* host = nullptr;
    std::vector<std::string> log;
};

// The name is taken by value because the coroutine outlives the call: its parameters are copied
// into the coroutine frame, while a reference could outlast the caller's string. The log is a
// pointer and must outlive the routine.
Routine Marker(std::vector<std::string>* log, std::string name, float seconds) {
    log->push_back(name + ".start@" + std::to_string(Time::FrameCount()));
    co_await WaitForSeconds{seconds};
    log->push_back(name + ".end@" + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineFixture, EachWaitKindResumesAtItsPointOfTheFrame) {
    struct Case {
        const char* name;
        std::function<Routine(std::vector<std::string>*)> make;
        std::int64_t resumeFrame;  // the routine starts before frame 1
    };
    // Static, so the captureless lambda below can read it; it is reset for each case.
    static bool flag = false;
    const Case cases[] = {
        {"seconds", [](auto* l) { return Marker(l, "s", 0.1f); }, 6},  // six steps of 1/60 s reach 0.1 s
        {"nextFrame",
         [](auto* l) -> Routine {
             co_await WaitForNextFrame{};
             l->push_back("end@" + std::to_string(Time::FrameCount()));
         },
         1},
        {"until",
         [](auto* l) -> Routine {
             co_await WaitUntil{[] { return flag; }};
             l->push_back("end@" + std::to_string(Time::FrameCount()));
         },
         3},
        {"realtime",
         [](auto* l) -> Routine {
             co_await WaitForSecondsRealtime{0.05f};
             l->push_back("end@" + std::to_string(Time::FrameCount()));
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected frames count from the start of a case, so this relies on the frame count
        // beginning again with a new engine.
        Engine fresh;
        Host* h = fresh.CreateObject("h")->AddComponent<Host>();
        std::vector<std::string> l;
        flag = false;
        h->StartRoutine(c.make(&l));
        std::int64_t ended = -1;
        // The limit of ten frames turns a wait that does not end into a failed comparison with -1
        // instead of a hang.
        for (int frame = 1; frame <= 10 && ended < 0; ++frame) {
            // Raised before the third frame runs, so the condition is first seen true in frame 3,
            // the expected resume frame.
            if (frame == 3) flag = true;
            fresh.Frame(kStep);
            // Matches both "s.end@6" from Marker and the plain "end@1" of the lambdas, but not
            // "s.start@0".
            if (!l.empty() && l.back().find("end@") != std::string::npos) ended = Time::FrameCount();
        }
        EXPECT_EQ(ended, c.resumeFrame);
    }
}

TEST_F(RoutineFixture, RoutineRunsAtOnceToItsFirstWaitAndHandleTracksIt) {
    RoutineHandle h = host->StartRoutine(Marker(&log, "a", 0.05f));
    EXPECT_EQ(log, (std::vector<std::string>{"a.start@0"}));
    EXPECT_TRUE(h.IsRunning());
    // The wait of 0.05 s is three steps long; the fourth frame leaves room for rounding.
    Run(4);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(h == nullptr);
    ASSERT_EQ(log.size(), 2u);

    // A routine with no wait finishes inside StartRoutine.
    auto instant = [](std::vector<std::string>* l) -> Routine {
        l->push_back("instant");
        co_return;
    };
    EXPECT_FALSE(host->StartRoutine(instant(&log)).IsRunning());
}

TEST_F(RoutineFixture, StopEndsTheRoutineAndFreesItsFrame) {
    // Lives inside the coroutine frame, so the counter tells how many frames exist: it drops only
    // when the local is destroyed, by finishing or by the frame being torn down.
    struct Guard {
        int* alive;
        explicit Guard(int* a) : alive(a) { ++*alive; }
        ~Guard() { --*alive; }
    };
    int alive = 0;
    // Pointers come in as parameters, not captures: parameters are stored in the coroutine frame,
    // whereas captures stay in the lambda object, which a suspended routine may outlive.
    auto guarded = [](int* a, std::vector<std::string>* l) -> Routine {
        Guard g(a);
        co_await WaitForSeconds{1.0f};
        l->push_back("resumed");
    };
    RoutineHandle h = host->StartRoutine(guarded(&alive, &log));
    EXPECT_EQ(alive, 1);
    host->StopRoutine(h);
    EXPECT_EQ(alive, 0);  // frame destroyed at once
    EXPECT_FALSE(h.IsRunning());
    // 90 frames are 1.5 s, beyond the 1 s wait, so a timer left behind by the stopped routine
    // would show up in the log.
    Run(90);
    EXPECT_TRUE(log.empty());

    host->StartRoutine(guarded(&alive, &log));
    host->StartRoutine(guarded(&alive, &log));
    host->StopAllRoutines();
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineFixture, DeactivationAndDestructionEndRoutinesForGood) {
    RoutineHandle a = host->StartRoutine(Marker(&log, "a", 0.1f));
    host->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(a.IsRunning());
    host->GetSceneObject()->SetActive(true);
    // Twenty frames are well past the six that the 0.1 s wait needs.
    Run(20);
    EXPECT_EQ(log, (std::vector<std::string>{"a.start@0"}));  // not resumed by reactivation

    log.clear();
    SceneObject* other = engine.CreateObject("other");
    Host* otherHost = other->AddComponent<Host>();
    RoutineHandle b = otherHost->StartRoutine(Marker(&log, "b", 0.1f));
    // Destruction takes effect at the end of the next frame, long before the wait is over, so only
    // the start entry is logged.
    engine.Destroy(other);
    Run(20);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(RoutineFixture, RoutineThatDestroysItsOwnerStopsCleanly) {
    auto selfDestroy = [](Engine* e, Host* h, std::vector<std::string>* l) -> Routine {
        co_await WaitForNextFrame{};
        // The routine is running while its owner goes away, so its coroutine frame has to outlast
        // this step; the next line still reads the pointer l from it.
        e->DestroyImmediate(h->GetSceneObject());
        l->push_back("after-destroy");  // this step still completes; nothing runs after the next wait
        co_await WaitForNextFrame{};
        l->push_back("never");
    };
    RoutineHandle h = host->StartRoutine(selfDestroy(&engine, host, &log));
    Run(5);
    EXPECT_EQ(log, (std::vector<std::string>{"after-destroy"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineFixture, WaitingForAnotherRoutine) {
    auto parent = [](Host* h, std::vector<std::string>* l) -> Routine {
        l->push_back("parent.begin");
        co_await Marker(l, "child", 0.05f);  // started under the same owner, waited for
        l->push_back("parent.afterChild@" + std::to_string(Time::FrameCount()));
        RoutineHandle sibling = h->StartRoutine(Marker(l, "sibling", 0.05f));
        co_await sibling;
        l->push_back("parent.afterSibling@" + std::to_string(Time::FrameCount()));
    };
    host->StartRoutine(parent(host, &log));
    Run(20);
    // The seven entries are parent.begin, child start and end, parent.afterChild, sibling start
    // and end, parent.afterSibling. Indexes 2 and 3, and 5 and 6, are thus an end and the resume
    // that follows it.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0], "parent.begin");
    EXPECT_EQ(log[1], "child.start@0");
    // The waiter resumes in the same frame the awaited routine ends.
    EXPECT_EQ(log[2].substr(log[2].find('@')), log[3].substr(log[3].find('@')));
    EXPECT_EQ(log[5].substr(log[5].find('@')), log[6].substr(log[6].find('@')));
}

TEST_F(RoutineFixture, StoppedChildLetsTheWaiterGoOnNextFrame) {
    RoutineHandle child;
    auto parent = [](Host* h, RoutineHandle* c, std::vector<std::string>* l) -> Routine {
        *c = h->StartRoutine(Marker(l, "child", 10.0f));
        co_await *c;
        l->push_back("parent.resumed@" + std::to_string(Time::FrameCount()));
    };
    // The parent runs to its wait inside this call, so child already holds a handle when it is
    // stopped below.
    host->StartRoutine(parent(host, &child, &log));
    Run(2);
    // Stopped after frame 2, the child does not reach its end; the waiter must notice that in
    // frame 3 instead of waiting for good.
    host->StopRoutine(child);
    Run(1);
    EXPECT_EQ(log.back(), "parent.resumed@3");
}

TEST_F(RoutineFixture, OneSharedWaitServesManyRoutines) {
    // Shared by fifty routines at once, so a wait object may hold only its settings; progress has
    // to be kept per routine.
    static const WaitForEndOfFrame endOfFrame;
    static const WaitForSeconds quarter{0.25f};
    int count = 0;
    auto user = [](int* c) -> Routine {
        co_await quarter;
        co_await endOfFrame;
        ++*c;
    };
    for (int i = 0; i < 50; ++i) host->StartRoutine(user(&count));
    // The quarter second takes 15 frames, so 30 leave time for the end-of-frame wait as well.
    Run(30);
    EXPECT_EQ(count, 50);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(RoutineFixture, EndOfFrameLoopResumesOncePerFrame) {
    int count = 0;
    auto loop = [](int* c) -> Routine {
        while (true) {
            co_await WaitForEndOfFrame{};
            ++*c;
        }
    };
    host->StartRoutine(loop(&count));
    // A reused slot must not queue twice: stop and restart between frames.
    Run(3);
    EXPECT_EQ(count, 3);
    host->StopAllRoutines();
    host->StartRoutine(loop(&count));
    Run(2);
    // Three from the first loop and two from the second; an entry left queued by the stopped loop
    // would push the count above 5.
    EXPECT_EQ(count, 5);
}

TEST_F(RoutineFixture, TimeScaleZeroFreezesScaledWaitsButNotRealtime) {
    int scaled = 0;
    int real = 0;
    auto wait = [](int* c, bool realtime) -> Routine {
        if (realtime)
            co_await WaitForSecondsRealtime{0.1f};
        else
            co_await WaitForSeconds{0.1f};
        ++*c;
    };
    host->StartRoutine(wait(&scaled, false));
    host->StartRoutine(wait(&real, true));
    // Both routines are already waiting when the scale drops to zero, so this also shows that
    // scaled time is read as frames pass, not fixed at the start.
    Time::SetTimeScale(0.0f);
    Run(20);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1.0f);
    // No scaled time passed before, so the whole 0.1 s, six frames, is still to run.
    Run(10);
    EXPECT_EQ(scaled, 1);
}

}  // namespace
}  // namespace Platform
