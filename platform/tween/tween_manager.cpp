/*
 * Advances property tweens held in a pool of records. Make claims a record and lists it in
 * `running`; the makers then store the end value and the start value read at that moment. Update
 * adds the frame time, writes eased values through Apply and hands tweens that are due to Finish.
 * Retire marks a record dead at once, but its slot returns to the free list only in Compact.
 * Callbacks can make tweens and grow the vectors, so the loops that run them work by index.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/time/time.h"

namespace Platform {

namespace {

// A tween whose clock is this close to its duration finishes now rather than a frame late: frame times are
// floats, and 30 steps of 1/60 should end a 0.5 s tween on the 30th frame.
constexpr double kFinishTolerance = 1e-6;  // seconds

// Uniform over the unit sphere: equal slices of z cover equal areas, so a uniform height and a
// uniform angle favour no direction.
Vector3 RandomDirection(RandomGenerator& random) {
    const float z = random.Range(-1.0f, 1.0f);
    const float angle = random.Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// `direction` turned by up to `maxDegrees` about a random axis across it.
Vector3 Deviate(const Vector3& direction, float maxDegrees, RandomGenerator& random) {
    Vector3 axis = glm::cross(direction, RandomDirection(random));
    const float length = glm::length(axis);
    // Drawn before the early return, so a nearly parallel pair, which gives no usable axis, uses
    // up the same draws as any other.
    const float angle = random.Range(-maxDegrees, maxDegrees);
    if (length < 1e-4f) return direction;
    return Math::AngleAxis(angle, axis / length) * direction;
}

}  // namespace

TweenManager::TweenManager(Engine& owner) : engine(owner) {
    engine.AddSystem(FrameStage::Tweens, this);
}

TweenManager::~TweenManager() {
    engine.RemoveSystem(this);
}

void TweenManager::Reserve(std::size_t count) {
    records.reserve(count);
    running.reserve(count);
    freeSlots.reserve(count);
}

// Making tweens
// ---------------------------------------------------------------------------------------------------------

std::uint32_t TweenManager::Make(Kind kind, Transform* target, float duration, const char* what) {
    if (target == nullptr || target->IsDestroyed()) {
        Log::Error(std::string("Tweens: ") + what + " without a target");
        return 0;
    }
    // Written as a negation so that NaN is refused too. Zero is allowed: such a tween ends in its
    // first Update.
    if (!(duration >= 0.0f)) {
        Log::Error(std::string("Tweens: ") + what + " with a negative duration on '" +
                   target->GetSceneObject()->Name() + "'");
        return 0;
    }
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records.size());
        records.emplace_back();
    }
    Record& r = records[index];
    // A reused slot keeps its generation, which Retire has already raised, so handles to its last
    // tween stay stale.
    r.kind = kind;
    r.state = State::Running;
    r.target = target;
    r.duration = duration;
    r.elapsed = 0.0;
    r.ease = kind == Kind::Shake ? Ease::Linear : defaultEase;
    r.overshoot = Easing::BackOvershoot;
    r.onComplete = nullptr;
    running.push_back(index);
    ++live;
    return index + 1;  // 0 means refused
}

Tween TweenManager::MoveY(Transform* target, float toY, float duration) {
    const std::uint32_t made = Make(Kind::MoveY, target, duration, "MoveY");
    if (made == 0) return {};
    Record& r = records[made - 1];
    r.fromVector = Vector3(target->Position().y, 0.0f, 0.0f);
    r.toVector = Vector3(toY, 0.0f, 0.0f);
    return HandleOf(made - 1);
}

Tween TweenManager::Rotate(Transform* target, const Quaternion& to, float duration, TweenSpace space) {
    const bool world = space == TweenSpace::World;
    const std::uint32_t made =
        Make(world ? Kind::RotateWorld : Kind::RotateLocal, target, duration, "Rotate");
    if (made == 0) return {};
    Record& r = records[made - 1];
    r.fromRotation = world ? target->Rotation() : target->LocalRotation();
    r.toRotation = glm::normalize(to);
    return HandleOf(made - 1);
}

// As a quaternion the turn loses its winding: slerp takes the shorter arc, so 270 degrees from
// rest runs 90 degrees the other way.
Tween TweenManager::Rotate(Transform* target, const Vector3& eulerDegrees, float duration, TweenSpace space) {
    return Rotate(target, Math::Euler(eulerDegrees), duration, space);
}

Tween TweenManager::Scale(Transform* target, const Vector3& to, float duration) {
    const std::uint32_t made = Make(Kind::Scale, target, duration, "Scale");
    if (made == 0) return {};
    Record& r = records[made - 1];
    r.fromVector = target->LocalScale();
    r.toVector = to;
    return HandleOf(made - 1);
}

Tween TweenManager::ShakeRotation(Transform* target, float duration, const Vector3& strength, int vibrato,
                                  float randomness, bool fadeOut) {
    const std::uint32_t made = Make(Kind::Shake, target, duration, "ShakeRotation");
    if (made == 0) return {};
    Record& r = records[made - 1];
    r.fromRotation = target->LocalRotation();
    BuildShake(r, strength, vibrato, randomness, fadeOut);
    return HandleOf(made - 1);
}

void TweenManager::BuildShake(Record& r, const Vector3& strength, int vibrato, float randomness,
                              bool fadeOut) {
    // Swings at evenly spaced times: rest, segments - 1 swings alternating sides, rest.
    const int wanted = static_cast<int>(std::lround(static_cast<float>(vibrato) * r.duration));
    // At least 2 segments give one swing between the rests, and at most 64 keep index `segments`
    // inside the 65 keys. For 100 per second over 0.15 s, 15 segments make 14 swings.
    const int segments = std::clamp(wanted, 2, static_cast<int>(kShakeKeys) - 1);
    if (freeShakeBlocks.empty()) {
        r.shakeBlock = static_cast<std::uint32_t>(shakeBlocks.size());
        shakeBlocks.emplace_back();
    } else {
        r.shakeBlock = freeShakeBlocks.back();
        freeShakeBlocks.pop_back();
    }
    r.shakeSegments = static_cast<std::uint32_t>(segments);
    auto& offsets = shakeBlocks[r.shakeBlock];
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    offsets[0] = Vector3(0.0f);
    Vector3 direction = RandomDirection(shakeRandom);
    for (int k = 1; k < segments; ++k) {
        if (k > 1) direction = Deviate(-direction, spread, shakeRandom);
        // The first swing has full strength and the last 1 / (segments - 1) of it: with 15
        // segments, 1/14. The divisor is at least 1 because of the clamp above.
        const float fade =
            fadeOut ? 1.0f - static_cast<float>(k - 1) / static_cast<float>(segments - 1) : 1.0f;
        offsets[static_cast<std::size_t>(k)] = strength * direction * fade;
    }
    offsets[static_cast<std::size_t>(segments)] = Vector3(0.0f);
}

// Handles
// ---------------------------------------------------------------------------------------------------------

TweenManager::Record* TweenManager::Find(const Tween& handle) {
    if (handle.manager != this || handle.index >= records.size()) return nullptr;
    Record& r = records[handle.index];
    // The generation tells apart tweens that used the same slot, and the state test turns away
    // records that are free or dead.
    return r.state == State::Running && r.generation == handle.generation ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Find(const Tween& handle) const {
    return const_cast<TweenManager*>(this)->Find(handle);
}

// Killing
// ---------------------------------------------------------------------------------------------------------

int TweenManager::Kill(const Transform* target, bool complete) {
    // Null would otherwise match running tweens whose target is gone, as their Ref also reads
    // null.
    if (target == nullptr) return 0;
    int killed = 0;
    // Index loop: completion callbacks may make tweens (appended, and not killed by this call).
    const std::size_t count = running.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = running[i];
        // An earlier callback in this loop may have killed this one already; retiring it twice
        // would count `live` down twice.
        if (records[index].state != State::Running || records[index].target.Get() != target) continue;
        ++killed;
        if (complete) {
            Finish(index);
        } else {
            Retire(index);
        }
    }
    return killed;
}

void TweenManager::KillAll() {
    for (std::uint32_t index : running)
        if (records[index].state == State::Running) Retire(index);
}

// The frame
// ---------------------------------------------------------------------------------------------------------

void TweenManager::Step(FrameStage stage) {
    if (stage == FrameStage::Tweens) Update(Time::DeltaTime());
}

void TweenManager::Update(float deltaTime) {
    const std::size_t count = running.size();  // tweens made by callbacks below start next frame
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = running[i];
        Record& r = records[index];
        if (r.state != State::Running) continue;
        Transform* target = r.target.Get();
        if (target == nullptr) {
            Retire(index);  // its object is gone: end quietly
            continue;
        }
        r.elapsed += static_cast<double>(deltaTime);
        if (r.elapsed + kFinishTolerance >= static_cast<double>(r.duration)) {
            Finish(index);  // may run game code; `r` is not touched after this
            continue;
        }
        // Zero durations have finished above, so this divides by a positive number.
        const float t = static_cast<float>(r.elapsed / static_cast<double>(r.duration));
        Apply(r, *target, Easing::Evaluate(r.ease, t, r.overshoot));
    }
    // Slots are freed only after the loop: a callback that reused one within it would list the
    // same index twice.
    Compact();
}

// Back curves give `e` below 0 or above 1, and the blends for height, rotation and scale then
// carry on past their ends.
void TweenManager::Apply(Record& r, Transform& target, float e) {
    switch (r.kind) {
        case Kind::MoveY: {
            Vector3 p = target.Position();
            p.y = r.fromVector.x + (r.toVector.x - r.fromVector.x) * e;
            target.SetPosition(p);
            break;
        }
        case Kind::RotateWorld:
            target.SetRotation(glm::normalize(glm::slerp(r.fromRotation, r.toRotation, e)));
            break;
        case Kind::RotateLocal:
            target.SetLocalRotation(glm::normalize(glm::slerp(r.fromRotation, r.toRotation, e)));
            break;
        case Kind::Scale:
            target.SetLocalScale(r.fromVector + (r.toVector - r.fromVector) * e);
            break;
        case Kind::Shake: {
            const auto& offsets = shakeBlocks[r.shakeBlock];
            const std::size_t segments = r.shakeSegments;
            // Clamped because offsets exist only between the two rests. With 15 segments and e =
            // 0.5, s is 7.5, so the result lies halfway between keys 7 and 8.
            const float s = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(segments);
            // At e = 1, s equals `segments`; the last segment is used so that k + 1 stays a valid
            // key.
            const std::size_t k = std::min(static_cast<std::size_t>(s), segments - 1);
            const float f = s - static_cast<float>(k);
            const Vector3 offset = offsets[k] + (offsets[k + 1] - offsets[k]) * f;
            target.SetLocalRotation(r.fromRotation * Math::Euler(offset));
            break;
        }
    }
}

// Assigns the stored end instead of blending with e = 1, where from + (to - from) can differ from
// `to` by rounding. A shake ends on its start.
void TweenManager::ApplyEnd(Record& r, Transform& target) {
    switch (r.kind) {
        case Kind::MoveY: {
            Vector3 p = target.Position();
            p.y = r.toVector.x;
            target.SetPosition(p);
            break;
        }
        case Kind::RotateWorld:
            target.SetRotation(r.toRotation);
            break;
        case Kind::RotateLocal:
            target.SetLocalRotation(r.toRotation);
            break;
        case Kind::Scale:
            target.SetLocalScale(r.toVector);
            break;
        case Kind::Shake:
            target.SetLocalRotation(r.fromRotation);
            break;
    }
}

// The order matters: the end value is in place before the callback runs, and the record is already
// retired, so inside the callback the handle is inactive and a kill cannot run it again.
void TweenManager::Finish(std::uint32_t index) {
    Record& r = records[index];
    if (Transform* target = r.target.Get()) ApplyEnd(r, *target);
    std::function<void()> callback = std::move(r.onComplete);
    r.onComplete = nullptr;
    Retire(index);
    if (callback) callback();  // may make tweens and grow `records`
}

// Must be called once per running record: it lowers `live` and gives back the shake block each
// time. Raising the generation makes old handles stale immediately.
void TweenManager::Retire(std::uint32_t index) {
    Record& r = records[index];
    r.state = State::Dead;
    ++r.generation;
    if (r.kind == Kind::Shake) freeShakeBlocks.push_back(r.shakeBlock);
    r.target.Reset();
    --live;
    dirty = true;
}

// Closes the gaps in place and keeps creation order, on which the rule that later tweens win
// depends: {4, 7, 2} with 7 dead becomes {4, 2}, and slot 7 can be reused.
void TweenManager::Compact() {
    if (!dirty) return;
    dirty = false;
    std::size_t kept = 0;
    for (std::uint32_t index : running) {
        Record& r = records[index];
        if (r.state == State::Dead) {
            r.state = State::Free;
            // A tween killed without completing still has its callback; its captures are let go
            // here.
            r.onComplete = nullptr;
            freeSlots.push_back(index);
        } else {
            running[kept++] = index;
        }
    }
    running.resize(kept);
}

}  // namespace Platform
