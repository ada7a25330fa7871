/*
 * Checks the reports that listeners and the UI capture get for known raw events, stepping a real
 * engine frame by frame. A journal subscribes to the service and writes its reports as lines, so a
 * test feeds events, runs a frame and compares the lines exactly, order included. The cases run
 * from frame order and taps through capture, unsubscribing and lifetime to recording, replay and
 * coordinate conversion. The replay test runs one session through two engines and expects equal
 * journals.
 */
#include "platform/input/touch_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/screen.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace Platform {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Writes every report as "<frame> <kind> <id> <x>,<y>" so whole streams compare at once.
struct Journal {
    std::vector<std::string> lines;
    // The handlers capture this, so a journal must stay where it is while subscribed. Destroying
    // it ends its subscriptions.
    std::vector<TouchSubscription> subscriptions;

    void Listen(TouchInput& input, FingerFilter filter = FingerFilter::Game, const std::string& tag = "") {
        subscriptions.push_back(
            input.OnFingerDown([this, tag](const Finger& f) { Note(tag + "down", f); }, filter));
        subscriptions.push_back(
            input.OnFingerUpdate([this, tag](const Finger& f) { Note(tag + "update", f); }, filter));
        subscriptions.push_back(
            input.OnFingerUp([this, tag](const Finger& f) { Note(tag + "up", f); }, filter));
    }
    void Note(const std::string& kind, const Finger& f) {
        // The casts drop fractions: 880.75 is written as 880. Exact floats are compared through
        // the recorded scripts instead.
        lines.push_back(std::to_string(Time::FrameCount()) + " " + kind + " " + std::to_string(f.id) + " " +
                        std::to_string(static_cast<int>(f.screenPosition.x)) + "," +
                        std::to_string(static_cast<int>(f.screenPosition.y)));
    }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

struct TouchInputTest : ::testing::Test {
    Engine engine;
    TouchInput& input = engine.Service<TouchInput>();
    // Declared after the engine, so it is destroyed first and unsubscribes while the service still
    // lives.
    Journal journal;
    void Frame() { engine.Frame(kStep); }
};

TEST_F(TouchInputTest, AFrameReportsDownsThenEveryTouchingFingerThenUps) {
    journal.Listen(input);
    input.Press(1, {10, 10});
    input.Press(3, {30, 30});
    Frame();  // frame 1
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"1 down 1 10,10", "1 down 3 30,30",
                                                        "1 update 1 10,10", "1 update 3 30,30"}));
    Frame();  // nothing fed: held fingers still get their update
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"2 update 1 10,10", "2 update 3 30,30"}));

    input.Press(2, {20, 20});
    input.Move(3, {35, 36});
    input.Release(3, {40, 41});
    input.Move(1, {11, 12});
    Frame();
    // Finger 3's move to 35,36 leaves no report of its own, as the update carries the latest
    // position, where it lifted. Updates go 1, 3, 2 because finger 2 went down last, whatever its
    // id.
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{"3 down 2 20,20", "3 update 1 11,12", "3 update 3 40,41",
                                        "3 update 2 20,20", "3 up 3 40,41"}));
    ASSERT_EQ(input.Fingers().size(), 2u);
    EXPECT_EQ(input.Fingers()[0].id, 1);
    EXPECT_EQ(input.Fingers()[0].phase, FingerPhase::Held);
    EXPECT_EQ(input.Fingers()[0].startScreenPosition, Vector2(10, 10));
    // Pressed in frame 1, the finger ages only in frames 2 and 3, hence two steps.
    EXPECT_NEAR(input.Fingers()[0].age, 2 * kStep, 1e-6f);
}

TEST_F(TouchInputTest, ATapBetweenTwoFramesIsReportedWholeAndARepressWaitsAFrame) {
    journal.Listen(input);
    input.Press(1, {5, 5});
    input.Move(1, {6, 6});
    input.Release(1, {7, 7});
    input.Press(1, {50, 50});  // the same finger's next touch
    input.Release(1, {51, 51});
    input.Move(9, {1, 1});     // no such finger: ignored
    input.Release(8, {1, 1});  // no such finger: ignored
    // The second press stops this step's events, so the three behind it, strays included, wait
    // too.
    Frame();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"1 down 1 5,5", "1 update 1 7,7", "1 up 1 7,7"}));
    Frame();
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{"2 down 1 50,50", "2 update 1 51,51", "2 up 1 51,51"}));
    EXPECT_TRUE(input.Fingers().empty());
    // The strays at 1,1 came last in the queue but are ignored before the pointer is set, so it
    // stays where finger 1 lifted.
    EXPECT_EQ(input.PointerPosition(), Vector2(51, 51));
}

TEST_F(TouchInputTest, APressOnAHeldFingerContinuesTheTouch) {
    LogCapture capture;
    journal.Listen(input);
    input.Press(2, {1, 1});
    Frame();
    journal.Take();
    input.Press(2, {4, 4});
    Frame();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"2 update 2 4,4"}));
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"TouchInput: finger 2 pressed while down; taken as a move"}));
}

// Captures fingers that go down left of x = 100, as the UI does over its raycast targets.
struct LeftHalfCapture : TouchCapture {
    std::vector<std::string> seen;
    bool CaptureFinger(const Finger& f) override {
        if (f.screenPosition.x >= 100) return false;
        seen.push_back("down " + std::to_string(f.id));
        return true;
    }
    void CapturedFingerUpdate(const Finger& f) override { seen.push_back("update " + std::to_string(f.id)); }
    void CapturedFingerUp(const Finger& f) override { seen.push_back("up " + std::to_string(f.id)); }
    bool IsOverUi(const Vector2& p) override { return p.x < 100; }
};

TEST_F(TouchInputTest, CapturedFingersReachTheCaptureAndAllListenersButNotTheGame) {
    LeftHalfCapture ui;
    input.SetCapture(&ui);
    journal.Listen(input);
    journal.Listen(input, FingerFilter::All, "all ");
    input.Press(1, {50, 10});   // on the UI
    input.Press(2, {150, 10});  // on the game
    Frame();
    input.Move(1, {500, 10});  // leaving the UI does not hand the finger to the game
    input.Release(1, {500, 10});
    input.Release(2, {150, 10});
    Frame();
    // The capture is asked once, at the press. Frame 1 gives down and update, frame 2 update and
    // up, although the finger is then at x 500, far outside the capture's area.
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"down 1", "update 1", "update 1", "up 1"}));
    // Finger by finger, each heard by every listener in subscription order.
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{"1 all down 1 50,10", "1 down 2 150,10", "1 all down 2 150,10",
                                        "1 all update 1 50,10", "1 update 2 150,10", "1 all update 2 150,10",
                                        "2 all update 1 500,10", "2 update 2 150,10", "2 all update 2 150,10",
                                        "2 all up 1 500,10", "2 up 2 150,10", "2 all up 2 150,10"}));
    EXPECT_TRUE(input.IsOverUi({99, 0}));
    EXPECT_FALSE(input.IsOverUi({100, 0}));
    // The service keeps a plain pointer, and ui ends before the fixture's engine does.
    input.SetCapture(nullptr);
}

TEST_F(TouchInputTest, SubscriptionsEndWithTheirOwnerAlsoDuringADispatch) {
    int downs = 0, updates = 0;
    TouchSubscription down = input.OnFingerDown([&](const Finger&) { ++downs; });
    TouchSubscription update;
    TouchSubscription late;
    update = input.OnFingerUpdate([&](const Finger&) {
        ++updates;
        // The entry is only marked as removed here, so the running lambda and its captures stay
        // alive for the next line.
        update.Reset();  // a handler ending its own subscription while it runs
        late = input.OnFingerUpdate([&](const Finger&) { ++updates; });  // joins from the next report
    });
    input.Press(1, {0, 0});
    input.Press(2, {0, 0});
    Frame();
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(updates, 1);  // the second finger's update found the handler gone, the newcomer not yet there
    EXPECT_FALSE(update.Active());
    Frame();
    EXPECT_EQ(updates, 3);  // the newcomer, once per finger
    TouchSubscription moved = std::move(down);
    // Moving takes the id along and leaves 0 behind, so resetting the new holder is what ends the
    // down listener; finger 3's press is then not counted.
    EXPECT_FALSE(down.Active());
    moved.Reset();
    input.Release(1, {0, 0});
    input.Press(3, {0, 0});
    Frame();
    EXPECT_EQ(downs, 2);
}

TEST(TouchInputLifetime, ASubscriptionMayOutliveItsEngine) {
    TouchSubscription kept;
    {
        Engine engine;
        kept = engine.Service<TouchInput>().OnFingerDown([](const Finger&) {});
        EXPECT_TRUE(kept.Active());
    }
    // The engine's end took the service and its anchor with it, so the weak pointer has expired
    // though the id is still set. The reset below then only clears the fields.
    EXPECT_FALSE(kept.Active());
    kept.Reset();
}

// A live session with overlapping fingers, a same-frame tap, a re-press that waits a frame and quiet frames.
void FeedSession(TouchInput& input, int frame) {
    switch (frame) {
        case 2:
            input.Press(0, {100.25f, 200.5f});
            break;
        case 3:
            input.Move(0, {110.125f, 205.0f});
            input.Press(1, {700, 900});
            break;
        case 4:
            input.Move(1, {710, 880.75f});
            // A hover belongs to no touch, yet it moves the pointer and is recorded, so the replay
            // has to carry it as well.
            input.Hover({3, 4});
            break;
        case 6:
            input.Release(0, {120, 210});
            // Finger 0 lifted in this same frame, so this press and its release are applied in
            // frame 7 and recorded there.
            input.Press(0, {10, 10});
            input.Release(0, {11, 11});
            break;
        case 8:
            input.Move(1, {720.5f, 870});
            input.Release(1, {721, 869});
            break;
        case 9:
            // Thirds have no exact float value, which puts the saved file's precision to the test.
            input.Press(2, {1.0f / 3.0f, 2.0f / 3.0f});
            input.Release(2, {0.1f, 0.2f});
            break;
        default:
            break;
    }
}

TEST(TouchInputReplay, PlayingARecordingBackGivesTheSameReportsFrameForFrame) {
    std::vector<std::string> original;
    InputScript recorded;
    {
        Engine engine;
        TouchInput& input = engine.Service<TouchInput>();
        Journal journal;
        journal.Listen(input);
        input.StartRecording();
        for (int frame = 0; frame < 14; ++frame) {
            FeedSession(input, frame);
            engine.Frame(kStep);
        }
        recorded = input.StopRecording();
        original = journal.Take();
    }
    // The last event falls in frame 9; the quiet frames after it count too.
    ASSERT_EQ(recorded.FrameCount(), 14);
    EXPECT_EQ(recorded.ScreenWidth(), Screen::Width());

    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "touch_replay.json";
    ASSERT_TRUE(recorded.Save(file));
    std::optional<InputScript> loaded = InputScript::Load(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, recorded);  // floats survive the file bit for bit

    Engine engine;
    TouchInput& input = engine.Service<TouchInput>();
    Journal journal;
    journal.Listen(input);
    input.Play(*loaded);
    input.StartRecording();
    for (int frame = 0; frame < 14; ++frame) {
        input.Press(5, {1, 1});  // live input is ignored while a script plays
        engine.Frame(kStep);
    }
    EXPECT_FALSE(input.IsPlaying());
    EXPECT_EQ(journal.Take(), original);
    EXPECT_EQ(input.StopRecording(), recorded);  // recording the replay gives the replay
    // The session gives 21 reports, so the equality above cannot have been between two empty
    // journals.
    ASSERT_GE(original.size(), 20u);
}

TEST_F(TouchInputTest, ScriptedWorldStrokesAreProjectedWhenPlayed) {
    journal.Listen(input);
    InputScript script;
    const Vector3 points[] = {{0, 0, 1}, {2, 0, 1}};
    script.WorldStroke(4, 1, points, 2);
    float cameraShift = 0.0f;
    // Projection happens in the step that plays the event, not in Play, and cameraShift is
    // captured by reference. The second point therefore gives 2 * 100 + 50 = 250 across, and 1 *
    // 100 up.
    input.Play(script, [&](const Vector3& w) { return Vector2(w.x * 100 + cameraShift, w.z * 100); });
    for (int i = 0; i < 3; ++i) Frame();
    cameraShift = 50.0f;  // the camera moved: later points land elsewhere
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{"2 down 4 0,100", "2 update 4 0,100", "3 update 4 0,100",
                                        "4 update 4 250,100", "5 update 4 250,100", "6 update 4 250,100",
                                        "6 up 4 250,100"}));
    EXPECT_FALSE(input.IsPlaying());

    LogCapture capture;
    input.Play(script);  // no projection
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(journal.Take().empty());
    // One error per dropped event: the stroke's down, its move and its lift. With no down applied,
    // there is no finger to update.
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 3u);
    EXPECT_EQ(capture.Texts(LogLevel::Error)[0],
              "TouchInput: a scripted world event needs a projection; dropped");
}

TEST_F(TouchInputTest, TopLeftPlatformCoordinatesBecomeBottomLeftPixels) {
    Screen::SetSize(720, 1280);
    EXPECT_EQ(TouchInput::FromTopLeft(10, 0), Vector2(10, 1280));
    // Half of 720 is 360, and (1 - 0.25) * 1280 is 960.
    EXPECT_EQ(TouchInput::FromNormalizedTopLeft(0.5f, 0.25f), Vector2(360, 960));
    // The size is static and would otherwise carry over into later tests.
    Screen::Reset();
}

}  // namespace
}  // namespace Platform
