#pragma once
// The tween manager of an engine: every running tween, advanced once per frame at FrameStage::Tweens on
// scaled time (after physics, before LateUpdate). Game code makes tweens through Tweens:: (tweens.h).
//
// Rules:
// - Tweens advance in the order they were made; several on one target run side by side, and when two drive
//   the same value the later one wins that frame.
// - On its last frame a tween writes its end value exactly, then runs its completion callback, in that frame.
//   A tween made inside a callback (a chained tween) starts advancing in the next frame.
// - The target is held as a Ref: a tween whose target was destroyed ends quietly (no callback, no log).
// - Tweens that name no ease use DefaultEase() (OutQuad, see the end of this file); shakes run linearly.
// - Records are pooled: in steady state advancing, finishing and making tweens allocate nothing (a
//   completion callback whose captures exceed std::function's small buffer allocates when it is set).

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/math.h"
#include "platform/random/random_generator.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace Platform {

class TweenManager final : public EngineService, public FrameSystem {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;

    // Making tweens (the target must be live; durations in seconds, negative ones are refused)
    // ---------------------------------------------------------------------------------------------
    Tween MoveY(Transform* target, float toY, float duration);  // world height
    Tween Rotate(Transform* target, const Quaternion& to, float duration,
                 TweenSpace space = TweenSpace::World);
    Tween Rotate(Transform* target, const Vector3& eulerDegrees, float duration,
                 TweenSpace space = TweenSpace::World);
    Tween Scale(Transform* target, const Vector3& to, float duration);  // local scale
    // Jitters the local rotation around where it starts and comes back to it exactly: `vibrato` swings per
    // second, each at most `strength` degrees per axis, each swing's direction turned up to `randomness`
    // degrees (0..180) from the opposite of the last; `fadeOut` shrinks the swings towards the end. At most
    // 64 swings: longer shakes space them further apart.
    Tween ShakeRotation(Transform* target, float duration, const Vector3& strength, int vibrato,
                        float randomness, bool fadeOut);

    // Killing
    // -----------------------------------------------------------------------------------------------------
    int Kill(const Transform* target, bool complete = false);  // every tween of the target; returns how many
    void KillAll();
    int ActiveCount() const { return live; }

    // Settings
    // -----------------------------------------------------------------------------------------------------
    Ease DefaultEase() const { return defaultEase; }
    void SetDefaultEase(Ease ease) { defaultEase = ease == Ease::Default ? Ease::OutQuad : ease; }
    // Shakes draw their swings from this stream: the same seed and the same shakes give the same motion.
    void SetShakeSeed(std::uint32_t seed) { shakeRandom.InitState(seed); }
    void Reserve(std::size_t count);  // pool records up front

    // The frame
    // -----------------------------------------------------------------------------------------------------
    void Step(FrameStage stage) override;
    void Update(float deltaTime);  // what FrameStage::Tweens runs, with scaled delta time

private:
    friend class Tween;
    enum class Kind : std::uint8_t { MoveY, RotateWorld, RotateLocal, Scale, Shake };
    enum class State : std::uint8_t { Free, Running, Dead };

    struct Record {
        Kind kind = Kind::MoveY;
        State state = State::Free;
        std::uint32_t generation = 1;
        Ref<Transform> target;
        float duration = 0.0f;  // seconds
        double elapsed = 0.0;   // seconds
        Ease ease = Ease::OutQuad;
        float overshoot = Easing::BackOvershoot;
        Vector3 fromVector{0.0f};  // MoveY: x is the start height; Scale: the start scale
        Vector3 toVector{0.0f};
        Quaternion fromRotation{1.0f, 0.0f, 0.0f, 0.0f};  // Shake: the local rotation it returns to
        Quaternion toRotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::uint32_t shakeBlock = 0;  // Shake: its offsets in shakeBlocks
        std::uint32_t shakeSegments = 0;
        std::function<void()> onComplete;
    };

    std::uint32_t Make(Kind kind, Transform* target, float duration, const char* what);
    Record* Find(const Tween& handle);
    const Record* Find(const Tween& handle) const;
    Tween HandleOf(std::uint32_t index) { return Tween(this, index, records[index].generation); }
    void Apply(Record& record, Transform& target, float eased);
    void ApplyEnd(Record& record, Transform& target);
    void Finish(std::uint32_t index);  // end value, retire, callback
    void Retire(std::uint32_t index);
    void Compact();
    void BuildShake(Record& record, const Vector3& strength, int vibrato, float randomness, bool fadeOut);

    Engine& engine;
    std::vector<Record> records;
    std::vector<std::uint32_t> running;  // indices in the order the tweens were made; dead ones until Compact
    std::vector<std::uint32_t> freeSlots;
    // Shake offsets (Euler degrees at evenly spaced times, zero at both ends), one block per running shake.
    static constexpr std::size_t kShakeKeys = 65;  // at most 64 swings
    std::vector<std::array<Vector3, kShakeKeys>> shakeBlocks;
    std::vector<std::uint32_t> freeShakeBlocks;
    int live = 0;
    bool dirty = false;  // `running` holds dead entries
    Ease defaultEase = Ease::OutQuad;
    RandomGenerator shakeRandom{0};
};

// The default ease is OutQuad: it is the usual default of tweening libraries, so data authored against one
// looks the same here, and it settles softly without overshooting, which suits height and rotation tweens of
// plates, spikes and doors that name no ease.

}  // namespace Platform
