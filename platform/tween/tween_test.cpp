/*
 * Checks the easing curves and the tween manager, driving whole engine frames of 1/60 s so that
 * durations turn into frame counts, such as 0.5 s into 30. The fixture gives each of its tests a
 * fresh engine and helpers that make objects and run frames; the motion tests start tweens, run to
 * a known frame and compare transforms, callbacks and active counts. The shake test records whole
 * motions in separate engines and compares them frame by frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tweens.h"

namespace Platform {
namespace {

constexpr float kStep = 1.0f / 60.0f;

struct TweenFixture : ::testing::Test {
    Transform* Make(const char* name, const Vector3& position = Vector3(0.0f)) {
        Transform* t = engine.CreateObject(name)->GetTransform();
        t->SetPosition(position);
        return t;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }

    Engine engine;
    // Declared after `engine`, because members are initialised in that order and this one asks the
    // engine for its service.
    TweenManager& tweens = engine.Service<TweenManager>();
};

TEST(Easing, CurvesMatchTheStandardFormulas) {
    struct Case {
        Ease ease;
        float quarter, half, threeQuarters;
    };
    // Values at t = 0.25, 0.5 and 0.75. InBack at 0.25 is 0.0625 * (2.70158 * 0.25 - 1.70158) =
    // -0.0641; OutBack at 0.75 is 1 minus that, 1.0641.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f, 0.75f},
        {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
        {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
        {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
        {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
        {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
        {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
        {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
        {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.25f), c.quarter, 1e-6f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.half, 1e-6f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.75f), c.threeQuarters, 1e-6f);
        EXPECT_EQ(Easing::Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(c.ease, 1.0f), 1.0f);
    }
    // The standard overshoot peaks 10% past the end.
    float peak = 0.0f;
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, Easing::Evaluate(Ease::OutBack, static_cast<float>(i) / 1000.0f));
    // With overshoot 1.70158 the maximum falls near t = 0.58; steps of 0.001 come close enough for
    // the 1e-4 tolerance.
    EXPECT_NEAR(peak, 1.1f, 1e-4f);
}

TEST_F(TweenFixture, MoveYEndsExactlyOnItsLastFrameAndCompletesOnce) {
    Transform* spike = Make("spike", {2.0f, 0.1f, -3.0f});
    int completions = 0;
    float heightAtCompletion = 0.0f;
    Tween tween = Tweens::MoveY(spike, 0.45f, 0.5f).OnComplete([&] {
        ++completions;
        heightAtCompletion = spike->Position().y;
    });
    // No ease named: the default, OutQuad, at a quarter of the way.
    Run(8);
    // After 8 of 30 frames OutQuad gives 1 - (22/30)^2 = 0.462, so the height is about 0.262.
    EXPECT_NEAR(spike->Position().y, 0.1f + 0.35f * Easing::Evaluate(Ease::OutQuad, 8.0f / 30.0f), 1e-5f);
    Run(21);
    // Frame 29 leaves 1/900 of the 0.35 rise, about 0.0004, so an end one frame early would show
    // here.
    EXPECT_NE(spike->Position().y, 0.45f);
    EXPECT_EQ(completions, 0);
    Run(1);  // the 30th frame of 1/60 s
    EXPECT_EQ(completions, 1);
    // Read inside the callback, so it shows that the end value was written first.
    EXPECT_EQ(heightAtCompletion, 0.45f);
    EXPECT_EQ(spike->Position(), Vector3(2.0f, 0.45f, -3.0f));
    EXPECT_FALSE(tween.IsActive());
    Run(10);
    EXPECT_EQ(completions, 1);

    // The finished handle is stale: it cannot reach the tween that reuses its record.
    Tween next = Tweens::MoveY(spike, 0.0f, 1.0f);
    // `next` took the slot that was freed when the first tween finished; only the generation tells
    // the two handles apart.
    tween.Kill();
    tween.SetEase(Ease::InBack);
    EXPECT_TRUE(next.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenFixture, BackEasesOvershootAndSettleExactly) {
    struct Case {
        Ease ease;
        float extreme;  // furthest scale reached on the way from 1 to 2
    };
    for (const Case c : {Case{Ease::OutBack, 2.1f}, Case{Ease::InBack, 0.9f}}) {
        Transform* button = Make("button");
        Tweens::Scale(button, 2.0f, 0.5f).SetEase(c.ease);
        float extreme = 1.0f;
        for (int i = 0; i < 30; ++i) {
            engine.Frame(kStep);
            const float x = button->LocalScale().x;
            extreme = c.ease == Ease::OutBack ? std::max(extreme, x) : std::min(extreme, x);
        }
        // Going from 1 to 2, 10% past either end is 2.1 or 0.9; the slack covers frames that miss
        // the exact peak.
        EXPECT_NEAR(extreme, c.extreme, 0.01f);
        EXPECT_EQ(button->LocalScale(), Vector3(2.0f));
    }
}

TEST_F(TweenFixture, DestroyedTargetEndsQuietly) {
    LogCapture capture;
    Transform* doomed = Make("doomed");
    Transform* other = Make("other");
    bool doomedCompleted = false;
    bool otherCompleted = false;
    Tweens::Rotate(doomed, Vector3(0, 90, 0), 0.5f).OnComplete([&] { doomedCompleted = true; });
    Tweens::MoveY(other, 1.0f, 0.5f).OnComplete([&] { otherCompleted = true; });
    Run(10);
    // Destroyed a third of the way in; the other tween, due at frame 30, shows that the rest carry
    // on.
    engine.Destroy(doomed->GetSceneObject());
    Run(30);
    EXPECT_FALSE(doomedCompleted);
    EXPECT_TRUE(otherCompleted);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(TweenFixture, SeveralTweensOnOneTargetRunSideBySide) {
    Transform* parent = Make("pivot");
    // The turned parent makes world and local rotation differ: a world yaw of 90 degrees is 45
    // locally.
    parent->SetEulerAngles({0, 45, 0});
    Transform* door = engine.CreateObject("door", parent)->GetTransform();
    std::vector<const char*> done;
    Tweens::MoveY(door, 1.5f, 0.2f).OnComplete([&] { done.push_back("height"); });
    Tweens::Rotate(door, Vector3(0, 90, 0), 0.3f).OnComplete([&] { done.push_back("rotation"); });
    Tweens::Scale(door, Vector3(1, 2, 3), 0.4f).OnComplete([&] { done.push_back("scale"); });
    // 0.3 s: height ended at frame 12 and rotation at 18, while scale is 18/24 through, where
    // OutQuad gives y = 1.9375.
    Run(18);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_NEAR(door->Position().y, 1.5f, 1e-5f);
    EXPECT_LT(Math::Angle(door->Rotation(), Math::Euler({0, 90, 0})), 1e-2f);  // world, under a turned parent
    EXPECT_GT(door->LocalScale().y, 1.5f);                                     // still growing
    Run(6);
    EXPECT_EQ(done, (std::vector<const char*>{"height", "rotation", "scale"}));
    EXPECT_EQ(door->LocalScale(), Vector3(1, 2, 3));
    EXPECT_NEAR(door->Position().y, 1.5f, 1e-5f);

    // A local rotate leaves the parent's share alone.
    Tweens::RotateLocal(door, Vector3(0, 30, 0), 0.1f);
    Run(6);
    EXPECT_LT(Math::Angle(door->LocalRotation(), Math::Euler({0, 30, 0})), 1e-3f);
    EXPECT_LT(Math::Angle(door->Rotation(), Math::Euler({0, 75, 0})), 1e-2f);
}

TEST_F(TweenFixture, KillStopsEveryTweenOfItsTarget) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    int callbacks = 0;
    Tweens::MoveY(a, 1.0f, 1.0f).OnComplete([&] { ++callbacks; });
    Tweens::Scale(a, 3.0f, 1.0f).OnComplete([&] { ++callbacks; });
    Tweens::MoveY(b, 1.0f, 1.0f);
    Run(10);
    const Vector3 frozen = a->Position();
    EXPECT_EQ(Tweens::Kill(a), 2);
    // Long enough for the killed tweens to have finished had they still been running, and for `b`
    // to reach its end.
    Run(60);
    EXPECT_EQ(a->Position(), frozen);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(b->Position().y, 1.0f);

    // Killing with completion jumps to the end and runs the callbacks now.
    Tweens::MoveY(a, -2.0f, 1.0f).OnComplete([&] { ++callbacks; });
    Tweens::Scale(a, 0.5f, 1.0f).OnComplete([&] { ++callbacks; });
    EXPECT_EQ(Tweens::Kill(a->GetSceneObject(), true), 2);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(a->Position().y, -2.0f);
    EXPECT_EQ(a->LocalScale(), Vector3(0.5f));
}

TEST_F(TweenFixture, ChainedTweenStartsFromWhereTheFirstEnded) {
    // The button press: out to 1.2 with back-out, then in to 1 with back-in. The chained tween is made
    // inside the first one's callback, while the pool grows.
    Transform* button = Make("button");
    bool settled = false;
    Tweens::Scale(button, 1.2f, 0.2f).SetEase(Ease::OutBack).OnComplete([&] {
        EXPECT_EQ(button->LocalScale(), Vector3(1.2f));
        // Enough new records to make the pool reallocate while Finish is still on the stack, which
        // would expose a reference used after the callback.
        for (int i = 0; i < 64; ++i) Tweens::MoveY(Make("filler"), 1.0f, 10.0f);
        Tweens::Scale(button, 1.0f, 0.2f).SetEase(Ease::InBack).OnComplete([&] { settled = true; });
    });
    Run(12);
    EXPECT_EQ(button->LocalScale(), Vector3(1.2f));  // the chained tween waits for the next frame
    Run(1);
    // One frame in, t = 1/12 and InBack is about -0.0103, so the scale is 1.2 + 0.2 * 0.0103 =
    // 1.202.
    EXPECT_GT(button->LocalScale().x, 1.2f);  // back-in pulls away first
    Run(11);
    EXPECT_TRUE(settled);
    EXPECT_EQ(button->LocalScale(), Vector3(1.0f));
}

// Builds its own engine each time, so that two recordings share no state and differ only in what
// is passed in.
std::vector<Quaternion> RecordShake(std::uint32_t seed, bool fadeOut) {
    Engine engine;
    engine.Service<TweenManager>().SetShakeSeed(seed);
    Transform* target = engine.CreateObject("camera")->GetTransform();
    target->SetLocalEulerAngles({10, 30, 0});
    const Quaternion start = target->LocalRotation();
    // 15 segments over 9 frames, so the shake ends at frame 9 and frame 10 is at rest.
    Tweens::ShakeRotation(target, 0.15f, 10.0f, 100, 90.0f, fadeOut);
    std::vector<Quaternion> frames;
    for (int i = 0; i < 10; ++i) {
        engine.Frame(kStep);
        frames.push_back(target->LocalRotation());
    }
    EXPECT_EQ(frames.back(), start);
    return frames;
}

TEST(TweenShake, ShakesWithinItsStrengthAndReturnsToTheStartExactly) {
    for (bool fadeOut : {false, true}) {
        SCOPED_TRACE(fadeOut);
        const std::vector<Quaternion> frames = RecordShake(7, fadeOut);
        const Quaternion start = frames.back();
        float widest = 0.0f;
        // The first 8 frames only; from the ninth on the target is back at its start.
        for (int i = 0; i < 8; ++i) widest = std::max(widest, Math::Angle(frames[i], start));
        EXPECT_GT(widest, 3.0f);
        // sqrt(3) is 1.7321: the length of an offset with 10 degrees on all three axes.
        EXPECT_LE(widest, 10.0f * 1.7321f + 0.01f);  // 10 degrees on each axis at most
        // Deterministic: the same seed repeats the motion, another seed does not.
        EXPECT_EQ(RecordShake(7, fadeOut), frames);
        EXPECT_NE(RecordShake(8, fadeOut), frames);
    }
}

TEST_F(TweenFixture, BadCallsLogOneErrorAndReturnAnEmptyHandle) {
    LogCapture capture;
    // The chained calls go to an empty handle, which has no manager, and so must do nothing and
    // log nothing more.
    Tween none = Tweens::MoveY(nullptr, 1.0f, 0.5f).SetEase(Ease::InBack).OnComplete([] {});
    Tween negative = Tweens::Scale(Make("box"), 2.0f, -1.0f);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(negative.IsActive());
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"Tweens: MoveY without a target",
                                        "Tweens: Scale with a negative duration on 'box'"}));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace Platform
