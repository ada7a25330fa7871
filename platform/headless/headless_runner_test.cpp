#include "platform/headless/headless_runner.h"

#include <gtest/gtest.h>

#include "platform/headless/demo_components.h"
#include "platform/log/log.h"

namespace Platform {
namespace {

struct Outcome {
    Vector3 walker;
    int arrivals = 0;
    int spawned = 0;
    std::size_t objects = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome RunDemo(int frames, std::uint32_t seed) {
    RegisterDemoComponents();
    Engine engine;
    HeadlessRunner runner(engine, 1.0f / 60.0f, seed);
    EXPECT_TRUE(runner.LoadScene("Demo"));
    runner.RunFrames(frames);
    Outcome out;
    std::vector<DemoWalker*> walkers;
    engine.FindObjectsOfType(walkers);
    std::vector<DemoSpawner*> spawners;
    engine.FindObjectsOfType(spawners);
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
    const Outcome first = RunDemo(600, 7);
    const Outcome second = RunDemo(600, 7);
    EXPECT_EQ(first, second);
    // 10 s: the walker (2.5 units/s on a 24-unit loop) passes 4 waypoints per 9.6 s; a crate every 1.5 s,
    // each destroyed 2 s later.
    EXPECT_EQ(first.arrivals, 5);
    EXPECT_EQ(first.spawned, 6);
    EXPECT_EQ(quiet.Texts(LogLevel::Error).size(), 0u);
}

TEST(HeadlessRunner, RunUntilStopsOnTheConditionOrTheLimit) {
    LogCapture quiet;
    Engine engine;
    HeadlessRunner runner(engine);
    int frames = 0;
    EXPECT_EQ(runner.RunUntil([&] { return ++frames == 5; }, 100), 5);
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
