#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/pool/memory_pool.h"
#include "core/process/count_down_process.h"
#include "core/process/count_down_process_pause.h"
#include "core/process/interpolate_process.h"
#include "core/process/linear_interpolate_process.h"
#include "core/process/process_manager.h"
#include "core/process/tranform_interpolate_process.h"
#include "core/process/transform_interpolate_process.h"
#include "core/process/transform_move_x_process.h"
#include "core/process/transform_scale_process.h"
#include "core/utils/clock.h"
#include "core/utils/manual_clock.h"
#include "core/utils/time_utils.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace Nimbra::Core::Runtime::Process {
namespace {

using Platform::Vector3;
using Floats = std::vector<float>;
using Ints = std::vector<int>;

bool Runs(const ProcessManager& manager, const Process& p) {
    for (const Process* q : manager.Processes())
        if (q == &p) return true;
    return false;
}

// Group 1
// ---------------------------------------------------------------------------------------------------------

class RecordingInterpolation : public InterpolateProcess {
public:
    using InterpolateProcess::InterpolateProcess;
    void TimeUpdated() override { values.push_back(CurrentValue()); }
    Floats values;
};

TEST(InterpolateProcess, GoesInAStraightLineAndEndsOnTheEndValue) {
    ProcessManager manager;
    RecordingInterpolation p(1.0f, 2.0f, 6.0f);
    manager.LaunchProcess(&p);
    for (int i = 0; i < 4; ++i) manager.UpdateProcesses(0.25f);
    EXPECT_EQ(p.values, (Floats{3.0f, 4.0f, 5.0f, 6.0f}));  // the last one from the end step
    EXPECT_FALSE(Runs(manager, p));

    RecordingInterpolation instant(0.0f, 2.0f, 6.0f);  // ends in its first update, with the end value
    manager.LaunchProcess(&instant);
    manager.UpdateProcesses(0.25f);
    EXPECT_EQ(instant.values, (Floats{6.0f}));
}

// Group 2
// ---------------------------------------------------------------------------------------------------------

struct InterpolationCase {
    const char* name;
    float delay;
    float duration;
    EaseCurve curve;
    Floats xs;  // curVector3.x after each pass of 0.25 s, until it ends
};

class Vector3Interpolation : public ::testing::TestWithParam<InterpolationCase> {};

TEST_P(Vector3Interpolation, ChangesOnlyAfterTheDelayAndEndsExactlyOnTheTarget) {
    const InterpolationCase& param = GetParam();
    ProcessManager manager;
    Vector3InterpolateProcess p;
    int completed = 0;
    float valueAtCompletion = -1.0f;
    p.SetInfo(Vector3(0.0f), Vector3(4.0f, 8.0f, -4.0f), param.duration, param.delay, param.curve, [&] {
        ++completed;
        valueAtCompletion = p.curVector3.x;
    });
    manager.LaunchProcess(&p);
    Floats xs;
    while (Runs(manager, p) && xs.size() < 20) {
        manager.UpdateProcesses(0.25f);
        xs.push_back(p.curVector3.x);
    }
    EXPECT_EQ(xs, param.xs);
    EXPECT_EQ(p.curVector3, Vector3(4.0f, 8.0f, -4.0f));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(valueAtCompletion, 4.0f);  // after the last value
}

const InterpolationCase kInterpolationCases[] = {
    {"Delayed", 0.5f, 1.0f, nullptr, {0, 0, 1, 2, 3, 4}},
    {"Eased", 0.0f, 1.0f, [](float f) { return f * f; }, {0.25f, 1, 2.25f, 4}},
    {"Overshooting", 0.0f, 1.0f, [](float f) { return f < 1.0f ? 2.0f * f : 1.0f; }, {2, 4, 6, 4}},
    {"ZeroDuration", 0.0f, 0.0f, nullptr, {4}},
    {"ZeroDurationAfterDelay", 0.25f, 0.0f, nullptr, {0, 4}},
};

std::string InterpolationName(const ::testing::TestParamInfo<InterpolationCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Vector3Interpolation, ::testing::ValuesIn(kInterpolationCases),
                         InterpolationName);

TEST(Vector3InterpolateProcess, IsReusedFromAPlainObjectPool) {
    Pool::MemoryPool<TransformScaleProcess> pool(1);
    ProcessManager manager;
    Platform::Engine engine;
    Platform::Transform* t = engine.CreateObject("scaled")->GetTransform();

    std::unique_ptr<TransformScaleProcess> p = pool.Get();
    TransformScaleProcess* first = p.get();
    p->SetInfo(t, Vector3(1.0f), Vector3(3.0f), 0.5f);
    p->Attach(p.get());  // stale attachments from an earlier use are emptied by SetInfo
    p->SetInfo(t, Vector3(1.0f), Vector3(3.0f), 0.5f);
    EXPECT_TRUE(p->Attached().empty());
    manager.LaunchProcess(p.get());
    for (int i = 0; i < 3; ++i) manager.UpdateProcesses(0.25f);
    EXPECT_EQ(t->LocalScale(), Vector3(3.0f));
    pool.Free(std::move(p));

    p = pool.Get();
    EXPECT_EQ(p.get(), first);
    EXPECT_EQ(p->t, 0.0f);  // rewound when freed
    p->SetInfo(t, Vector3(3.0f), Vector3(1.0f), 0.5f);
    manager.LaunchProcess(p.get());
    manager.UpdateProcesses(0.25f);
    EXPECT_EQ(t->LocalScale(), Vector3(2.0f));
}

TEST(TransformInterpolateProcess, WritesTheWorldOrTheLocalPosition) {
    Platform::Engine engine;
    Platform::SceneObject* parent = engine.CreateObject("parent");
    parent->GetTransform()->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    Platform::Transform* child = engine.CreateObject("child", parent->GetTransform())->GetTransform();
    ProcessManager manager;
    for (bool world : {false, true}) {
        TransformInterpolateProcess p;
        p.SetInfo(child, Vector3(0.0f), Vector3(2.0f, 0.0f, 0.0f), 1.0f, world);
        manager.LaunchProcess(&p);
        manager.UpdateProcesses(0.5f);
        EXPECT_EQ(child->Position().x, world ? 1.0f : 11.0f);
        manager.UpdateProcesses(0.5f);
        EXPECT_EQ(child->LocalPosition().x, world ? -8.0f : 2.0f);
    }
}

TEST(TransformScaleProcess, CancelsItselfOnceItsTransformIsGone) {
    Platform::Engine engine;
    Platform::SceneObject* o = engine.CreateObject("scaled");
    ProcessManager manager;
    TransformScaleProcess p;
    bool completed = false;
    p.SetInfo(o->GetTransform(), Vector3(1.0f), Vector3(2.0f), 1.0f, 0.0f, nullptr,
              [&] { completed = true; });
    manager.LaunchProcess(&p);
    manager.UpdateProcesses(0.25f);
    engine.DestroyImmediate(o);
    Platform::LogCapture capture;
    manager.UpdateProcesses(0.25f);
    EXPECT_EQ(capture.Texts(Platform::LogLevel::Info), (std::vector<std::string>{"count down Cancel"}));
    EXPECT_EQ(p.State(), ProcessState::CANCELLED);
    EXPECT_FALSE(Runs(manager, p));
    EXPECT_FALSE(completed);
}

// Group 3
// ---------------------------------------------------------------------------------------------------------

TEST(CountDownProcess, CountsWholeSecondsAndEndsInThePassThatReachesTheEnd) {
    ProcessManager manager;
    CountDownProcess p(3, 0);
    Ints heard;
    p.TimeUpdateCallback.Add([&](std::int32_t n) { heard.push_back(n); });
    manager.LaunchProcess(&p);
    EXPECT_EQ(heard, (Ints{3}));
    std::vector<Ints> bySecond;
    for (int pass = 1; pass <= 6; ++pass) {
        manager.UpdateProcesses(0.5f);
        if (pass % 2 == 0) bySecond.push_back(heard);
        EXPECT_EQ(Runs(manager, p), pass < 6) << "pass " << pass;
    }
    EXPECT_EQ(bySecond, (std::vector<Ints>{{3, 2}, {3, 2, 1}, {3, 2, 1, 0}}));
    EXPECT_EQ(p.Current(), 0);
}

// Pausing reads the settable clock; times near the epoch keep the 32-bit float readings exact.
struct PausedCountDown : ::testing::Test {
    PausedCountDown() { Utils::Clock::SetCurrent(&clock); }
    ~PausedCountDown() override { Utils::Clock::SetCurrent(nullptr); }

    Utils::ManualClock clock{Utils::TimeUtils::Jan1st2015 + std::chrono::seconds(1000)};
    ProcessManager manager;
};

TEST_F(PausedCountDown, AResumeWithoutAPauseChangesNothing) {
    CountDownProcess p(10, 0);
    manager.LaunchProcess(&p);
    clock.Advance(std::chrono::seconds(5));
    p.Pause(false);
    EXPECT_EQ(p.Current(), 10);
    EXPECT_EQ(p.State(), ProcessState::STARTED);
}

TEST_F(PausedCountDown, EveryResumeSubtractsTheWholeSecondsSinceTheSamePauseStart) {
    CountDownProcess p(10, 0);
    manager.LaunchProcess(&p);
    manager.PauseProcesses(true);
    EXPECT_EQ(p.startPauseTime, 1000.0);
    clock.Advance(std::chrono::milliseconds(3900));
    manager.PauseProcesses(false);
    EXPECT_EQ(p.Current(), 7);  // floor(3.9)
    EXPECT_EQ(p.startPauseTime, 1000.0);
    clock.Advance(std::chrono::milliseconds(1100));
    manager.PauseProcesses(false);  // 5 s since the same start, subtracted once more
    EXPECT_EQ(p.Current(), 2);
    EXPECT_EQ(p.State(), ProcessState::STARTED);
}

TEST_F(PausedCountDown, PausesAtPresentDayDatesCountEverySecond) {
    clock.SetNow(Utils::TimeUtils::Jan1st2015 +
                 std::chrono::hours(24 * 365 * 12));  // 3.8e8 s after the epoch
    CountDownProcess p(60, 0);
    manager.LaunchProcess(&p);
    manager.PauseProcesses(true);
    clock.Advance(std::chrono::seconds(7));
    manager.PauseProcesses(false);
    EXPECT_EQ(p.Current(), 53);
}

TEST_F(PausedCountDown, AResumeThatReachesTheEndStopsAtTheEndAndTerminates) {
    CountDownProcess p(3, 1);
    Ints heard;
    p.TimeUpdateCallback.Add([&](std::int32_t n) { heard.push_back(n); });
    manager.LaunchProcess(&p);
    p.Pause(true);
    clock.Advance(std::chrono::seconds(10));
    p.Pause(false);
    EXPECT_EQ(p.Current(), 1);
    EXPECT_EQ(p.State(), ProcessState::TERMINATED);
    EXPECT_TRUE(Runs(manager, p));  // until the manager's next check
    manager.UpdateProcesses(0.1f);
    EXPECT_FALSE(Runs(manager, p));
    EXPECT_EQ(heard, (Ints{3}));  // the end step sets the end number without telling anyone
}

TEST_F(PausedCountDown, ThePausingKindOnlyRecordsTheFlagHere) {
    CountDownProcessPause p(2, 0);
    Ints heard;
    p.TimeUpdateCallback.Add([&](std::int32_t n) { heard.push_back(n); });
    manager.LaunchProcess(&p);
    manager.PauseProcesses(true);
    EXPECT_TRUE(p.isPause);
    clock.Advance(std::chrono::seconds(60));  // no clock is read
    manager.UpdateProcesses(1.0f);
    manager.PauseProcesses(false);
    EXPECT_FALSE(p.isPause);
    manager.UpdateProcesses(1.0f);
    EXPECT_EQ(heard, (Ints{2, 1, 0}));  // it kept ticking while paused (not iOS)
    EXPECT_FALSE(Runs(manager, p));
}

TEST(CountDownProcess, IsReusedFromAPlainObjectPool) {
    Pool::MemoryPool<CountDownProcess> pool(1);
    ProcessManager manager;
    std::unique_ptr<CountDownProcess> p = pool.Get();
    p->SetInfo(1, 0);
    manager.LaunchProcess(p.get());
    manager.UpdateProcesses(1.0f);
    EXPECT_EQ(p->Current(), 0);
    pool.Free(std::move(p));
    p = pool.Get();
    p->SetInfo(2, 0);
    manager.LaunchProcess(p.get());
    manager.UpdateProcesses(1.0f);
    EXPECT_EQ(p->Current(), 1);
}

// Group 4
// ---------------------------------------------------------------------------------------------------------

TEST(LinearInterpolateProcess, MovesAtItsSpeedAndSnapsToTheEnd) {
    ProcessManager manager;
    LinearInterpolateProcess p(0.0f, 1.0f, 1.0f, 0.05f);
    Floats heard;
    p.TimeUpdateCallback.Add([&](float v) { heard.push_back(v); });
    manager.LaunchProcess(&p);
    for (int i = 0; i < 5; ++i) manager.UpdateProcesses(0.25f);
    EXPECT_EQ(heard, (Floats{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));  // the last from the end step
    EXPECT_FALSE(Runs(manager, p));
}

TEST(TransformMoveXProcess, PointsItsSpeedFromStartToEndAndSnapsWithinTwoTenths) {
    Platform::Engine engine;
    Platform::Transform* t = engine.CreateObject("mover")->GetTransform();
    t->SetPosition(Vector3(0.0f, 3.0f, 4.0f));
    TransformMoveXProcess p(t, 0.0f, 10.0f, 2.0f);
    t->SetPosition(Vector3(0.0f, 7.0f, 7.0f));  // y and z were taken at construction
    int heard = 0;
    p.TimeUpdateCallback.Add([&](float) { ++heard; });
    p.SetInfo(5.0f, 1.0f);
    EXPECT_EQ(p.speed, -2.0f);
    ProcessManager manager;
    manager.LaunchProcess(&p);
    Floats xs;
    while (Runs(manager, p) && xs.size() < 40) {
        manager.UpdateProcesses(0.1f);
        xs.push_back(t->Position().x);
    }
    ASSERT_GE(xs.size(), 2u);
    EXPECT_LE(std::abs(xs[xs.size() - 2] - 1.0f), 0.2f + 1e-4f);  // the move stopped within 0.2 ...
    EXPECT_GT(std::abs(xs[xs.size() - 3] - 1.0f), 0.2f);
    EXPECT_EQ(t->Position(), Vector3(1.0f, 3.0f, 4.0f));  // ... and snapped to 1
    EXPECT_EQ(heard, 0);

    p.SetInfo(1.0f, 5.0f);
    EXPECT_EQ(p.speed, 2.0f);
    t->SetPosition(Vector3(2.5f, 3.0f, 4.0f));
    p.Reset();
    EXPECT_EQ(p.start, 2.5f);
    EXPECT_EQ(p.Current(), 2.5f);
}

TEST(TranformInterpolateProcess, CoversTheJourneyAtItsSpeed) {
    Platform::Engine engine;
    Platform::Transform* t = engine.CreateObject("mover")->GetTransform();
    ProcessManager manager;
    TranformInterpolateProcess p;
    p.SetInfo(t, Vector3(0.0f), Vector3(0.0f, 0.0f, 4.0f), 2.0f);
    EXPECT_EQ(p.journeyLength, 4.0f);
    manager.LaunchProcess(&p);
    Floats zs;
    for (int i = 0; i < 4; ++i) {
        manager.UpdateProcesses(0.5f);
        zs.push_back(t->Position().z);
    }
    EXPECT_EQ(zs, (Floats{1, 2, 3, 4}));
    EXPECT_FALSE(Runs(manager, p));
    EXPECT_EQ(p.CurrentPosition(), Vector3(0.0f));

    TranformInterpolateProcess still;  // nowhere to go: arrives at once
    still.SetInfo(t, Vector3(1.0f), Vector3(1.0f), 2.0f);
    manager.LaunchProcess(&still);
    manager.UpdateProcesses(0.0f);
    EXPECT_EQ(t->Position(), Vector3(1.0f));
    EXPECT_FALSE(Runs(manager, still));
}

}  // namespace
}  // namespace Nimbra::Core::Runtime::Process
