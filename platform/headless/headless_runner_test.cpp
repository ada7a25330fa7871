/*
 * Runs HeadlessRunner over fresh Engine objects and checks scene loading, frame stepping, stop
 * conditions and replay playing. The replay tests share one path: write a script file to the
 * temporary directory, hand it to PlayReplay, which reports the length through its second
 * argument, then step that many frames with RunFrames while touch listeners note what they hear.
 * LogCapture objects stand in scope during the runs so that error lines can be counted.
 */
#include "platform/headless/headless_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/camera/camera.h"
#include "platform/components/engine_components.h"
#include "platform/device/screen.h"
#include "platform/headless/demo_components.h"
#include "platform/input/input_script.h"
#include "platform/input/touch_input.h"
#include "platform/log/log.h"

namespace Platform {
namespace {

// Compared member by member, with no tolerance on the walker's position: two runs must agree to
// the last bit of rounding, not just come close.
struct Outcome {
    Vector3 walker;
    int arrivals = 0;
    int spawned = 0;
    std::size_t objects = 0;
    bool operator==(const Outcome&) const = default;
};

// Builds its own engine and runner on each call, so two calls share no scene state and can differ
// only if a run is not repeatable. Results are copied into the Outcome before the engine goes out
// of scope.
Outcome RunDemo(int frames, std::uint32_t seed) {
    RegisterEngineComponents();
    Engine engine;
    HeadlessRunner runner(engine, 1.0f / 60.0f, seed);
    EXPECT_TRUE(runner.LoadScene("Demo"));
    runner.RunFrames(frames);
    Outcome out;
    std::vector<DemoWalker*> walkers;
    engine.FindObjectsOfType(walkers);
    std::vector<DemoSpawner*> spawners;
    engine.FindObjectsOfType(spawners);
    // With any other number of walkers or spawners the fields keep their zeros, and the caller's
    // checks on arrivals and spawned then fail instead of indexing an empty vector.
    if (walkers.size() == 1 && spawners.size() == 1) {
        out.walker = walkers[0]->GetTransform()->Position();
        out.arrivals = walkers[0]->arrivals;
        out.spawned = spawners[0]->spawned;
    }
    out.objects = engine.ObjectCount();
    return out;
}

TEST(HeadlessRunner, DemoSceneRunsTheSameWayEveryTime) {
    LogCapture quiet;
    // 600 frames of 1/60 s make the 10 s that the expected counts below are worked out from.
    const Outcome first = RunDemo(600, 7);
    const Outcome second = RunDemo(600, 7);
    EXPECT_EQ(first, second);
    // 10 s: the walker (2.5 units/s on a 24-unit loop) passes 4 waypoints per 9.6 s; a crate every 1.5 s,
    // each destroyed 2 s later.
    EXPECT_EQ(first.arrivals, 5);
    // 10 / 1.5 is about 6.67, so six whole intervals fit. The count is of crates made, not of
    // crates still alive.
    EXPECT_EQ(first.spawned, 6);
    EXPECT_EQ(quiet.Texts(LogLevel::Error).size(), 0u);
}

TEST(HeadlessRunner, RunUntilStopsOnTheConditionOrTheLimit) {
    LogCapture quiet;
    Engine engine;
    HeadlessRunner runner(engine);
    int frames = 0;
    // The condition counts its own calls. It turns true on the fifth, and a result of 5 means it
    // is asked once after each frame; a check before the first frame would give 4.
    EXPECT_EQ(runner.RunUntil([&] { return ++frames == 5; }, 100), 5);
    // A condition that never holds yields the limit, so the result alone does not tell a timeout
    // from a condition met on the very last frame.
    EXPECT_EQ(runner.RunUntil([] { return false; }, 12), 12);
}

TEST(HeadlessRunner, MissingSceneFailsWithOneError) {
    LogCapture capture;
    Engine engine;
    HeadlessRunner runner(engine);
    EXPECT_FALSE(runner.LoadScene("NoSuchScene"));
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

TEST(HeadlessRunner, PlaysARecordedReplayFrameForFrame) {
    LogCapture quiet;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "trailblade_replay_test.json";
    // Declared outside the block so that the recording outlives the engine it was made in.
    InputScript recorded;
    {
        // Record a live stroke in one engine ...
        Engine engine;
        TouchInput& input = engine.Service<TouchInput>();
        input.StartRecording();
        input.Press(1, {100, 200});
        engine.Frame(1.0f / 60.0f);
        // The moves go through x = 110, 120, 130, 140 and 150, one per frame. With the press and
        // the release that makes seven frames.
        for (int i = 1; i <= 5; ++i) {
            input.Move(1, {100.0f + 10.0f * static_cast<float>(i), 200});
            engine.Frame(1.0f / 60.0f);
        }
        input.Release(1, {150, 200});
        engine.Frame(1.0f / 60.0f);
        recorded = input.StopRecording();
        ASSERT_TRUE(recorded.Save(file));
    }
    // ... and hear the same finger reports when the runner plays it in another.
    Engine engine;
    HeadlessRunner runner(engine);
    std::vector<std::string> heard;
    TouchInput& input = engine.Service<TouchInput>();
    // Makes a listener for one kind of event. `kind` is captured by value and points to a string
    // literal, so it stays valid after this outer lambda returns; `heard` is captured by reference
    // and must outlive the subscriptions.
    const auto log = [&heard](const char* kind) {
        return [&heard, kind](const Finger& f) {
            heard.push_back(std::string(kind) + std::to_string(static_cast<int>(f.screenPosition.x)));
        };
    };
    TouchSubscription down = input.OnFingerDown(log("down"));
    TouchSubscription up = input.OnFingerUp(log("up"));
    int frames = 0;
    ASSERT_TRUE(runner.PlayReplay(file.string(), frames));
    // PlayReplay only starts the script and reports its length; the frames are stepped by the
    // RunFrames call that follows.
    EXPECT_EQ(frames, recorded.FrameCount());
    runner.RunFrames(frames);
    // Only down and up have listeners, so the five moves leave no entry. The numbers are the x
    // positions of the press and the release.
    EXPECT_EQ(heard, (std::vector<std::string>{"down100", "up150"}));
    EXPECT_FALSE(input.IsPlaying());
    std::filesystem::remove(file);

    EXPECT_FALSE(runner.PlayReplay((file.parent_path() / "no_such_replay.json").string(), frames));
}

// A replay may give its fingers as world points (a level's ground): the runner plays them through the main
// camera of the moment, as the screen points that camera shows them at.
TEST(HeadlessRunner, PlaysWorldPointsOfAReplayThroughTheMainCamera) {
    RegisterEngineComponents();
    LogCapture log;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "trailblade_world_replay_test.json";
    const Vector3 ground[] = {{0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 2.0f}};
    InputScript script;
    // Two points at two frames each: down at frame 1, move at 3, up at 5 on the second point,
    // which makes the script 6 frames long.
    script.WorldStroke(1, 1, ground, 2);
    ASSERT_TRUE(script.Save(file));
    // The projection from world to screen depends on the screen size, so it is fixed before
    // anything is played. The size is static state, which is why the test ends with Screen::Reset.
    Screen::SetSize(540, 960);
    Engine engine;
    SceneObject* eye = engine.CreateObject("Main Camera");
    eye->GetTransform()->SetPosition({0.0f, 8.0f, -6.0f});
    eye->GetTransform()->SetRotation(Math::Euler({50.0f, 0.0f, 0.0f}));
    Camera* camera = eye->AddComponent<Camera>();
    HeadlessRunner runner(engine);
    std::vector<Vector2> heard;
    TouchInput& input = engine.Service<TouchInput>();
    TouchSubscription down = input.OnFingerDown([&](const Finger& f) { heard.push_back(f.screenPosition); });
    TouchSubscription up = input.OnFingerUp([&](const Finger& f) { heard.push_back(f.screenPosition); });
    int frames = 0;
    ASSERT_TRUE(runner.PlayReplay(file.string(), frames));
    runner.RunFrames(frames + 1);
    std::filesystem::remove(file);
    ASSERT_EQ(heard.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The camera has not moved since the replay ran, so projecting the same ground points now
        // gives the pixels the listeners should have heard: the down at the first point, the up at
        // the second.
        const Vector3 expected = camera->WorldToScreenPoint(ground[i]);
        EXPECT_NEAR(heard[i].x, expected.x, 1e-3f);
        EXPECT_NEAR(heard[i].y, expected.y, 1e-3f);
    }
    // Distinct ground points must give distinct pixels; a projection that returned one constant
    // point would otherwise pass the loop above.
    EXPECT_NE(heard[0], heard[1]);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    Screen::Reset();
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

// A replay's length is what the run loops over: one beyond the frame limit (or beyond an int, where a cast
// once wrapped 4294967396 round to 100) is refused with one line naming the field, before anything runs.
TEST(HeadlessRunner, RefusesAReplayLongerThanTheFrameLimit) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "trailblade_long_replay.json";
    // The first value is one past the limit. The second still fits in an int, so only the limit
    // can refuse it, and the third is 2^32 + 100.
    for (const long long frames : {10'000'001LL, 2'000'000'000LL, 4'294'967'396LL}) {
        SCOPED_TRACE(frames);
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before PlayReplay opens it.
        std::ofstream(file) << R"({"format": "trailblade-input", "version": 1, "frames": )" << frames
                            << R"(, "events": []})";
        LogCapture capture;
        Engine engine;
        HeadlessRunner runner(engine);
        // Starts at a value no replay can have, to show that a refused replay leaves the output
        // untouched.
        int length = -1;
        EXPECT_FALSE(runner.PlayReplay(file.string(), length));
        EXPECT_EQ(length, -1);
        EXPECT_FALSE(engine.Service<TouchInput>().IsPlaying());
        const std::vector<std::string> errors = capture.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("/frames"), std::string::npos) << errors[0];
    }
    // The limit itself plays.
    std::ofstream(file)
        << R"({"format": "trailblade-input", "version": 1, "frames": 10000000, "events": []})";
    LogCapture quiet;
    Engine engine;
    HeadlessRunner runner(engine);
    int length = 0;
    // Only starts the replay. The ten million frames are not stepped, so the check stays quick.
    EXPECT_TRUE(runner.PlayReplay(file.string(), length));
    EXPECT_EQ(length, HeadlessRunner::MaxReplayFrames);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace Platform
