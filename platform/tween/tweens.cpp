/*
 * Turns static calls on a transform into calls on the tween manager service of the engine its
 * scene object belongs to, and keeps no state of its own. The calls that make a tween look the
 * manager up through a helper that logs, and give back a default Tween when there is none. World
 * and local rotation end in the same manager calls and differ in the TweenSpace passed. Killing
 * skips the logging helper, so it is silent without a target.
 */
#include "platform/tween/tweens.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween_manager.h"

namespace Platform {

TweenManager* Tweens::ManagerOf(const Transform* target) {
    // A destroyed transform counts as no target, the same as null. The null test has to come
    // first, because the second test reads through the pointer.
    if (target == nullptr || target->IsDestroyed()) return nullptr;
    return &target->GetSceneObject()->GetEngine()->Service<TweenManager>();
}

namespace {

TweenManager* ManagerOrError(const Transform* target, const char* what) {
    TweenManager* manager = Tweens::ManagerOf(target);
    if (manager == nullptr) Log::Error(std::string("Tweens: ") + what + " without a target");
    return manager;
}

}  // namespace

Tween Tweens::MoveY(Transform* target, float toY, float duration) {
    TweenManager* m = ManagerOrError(target, "MoveY");
    return m ? m->MoveY(target, toY, duration) : Tween{};
}

Tween Tweens::Rotate(Transform* target, const Vector3& eulerDegrees, float duration) {
    TweenManager* m = ManagerOrError(target, "Rotate");
    return m ? m->Rotate(target, eulerDegrees, duration, TweenSpace::World) : Tween{};
}

Tween Tweens::Rotate(Transform* target, const Quaternion& rotation, float duration) {
    TweenManager* m = ManagerOrError(target, "Rotate");
    return m ? m->Rotate(target, rotation, duration, TweenSpace::World) : Tween{};
}

Tween Tweens::RotateLocal(Transform* target, const Vector3& eulerDegrees, float duration) {
    TweenManager* m = ManagerOrError(target, "Rotate");
    return m ? m->Rotate(target, eulerDegrees, duration, TweenSpace::Local) : Tween{};
}

Tween Tweens::RotateLocal(Transform* target, const Quaternion& rotation, float duration) {
    TweenManager* m = ManagerOrError(target, "Rotate");
    return m ? m->Rotate(target, rotation, duration, TweenSpace::Local) : Tween{};
}

Tween Tweens::Scale(Transform* target, const Vector3& scale, float duration) {
    TweenManager* m = ManagerOrError(target, "Scale");
    return m ? m->Scale(target, scale, duration) : Tween{};
}

Tween Tweens::Scale(Transform* target, float uniformScale, float duration) {
    return Scale(target, Vector3(uniformScale), duration);
}

// The explicit Vector3 selects the overload below, so this does not call itself; the lookup and
// its error happen there, once.
Tween Tweens::ShakeRotation(Transform* target, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeRotation(target, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Tween Tweens::ShakeRotation(Transform* target, float duration, const Vector3& strength, int vibrato,
                            float randomness, bool fadeOut) {
    TweenManager* m = ManagerOrError(target, "ShakeRotation");
    return m ? m->ShakeRotation(target, duration, strength, vibrato, randomness, fadeOut) : Tween{};
}

// Returns 0 without an error when the target is null or destroyed, so cleanup code can call it
// without checking first.
int Tweens::Kill(const Transform* target, bool complete) {
    TweenManager* m = ManagerOf(target);
    return m ? m->Kill(target, complete) : 0;
}

int Tweens::Kill(const SceneObject* target, bool complete) {
    return target ? Kill(target->GetTransform(), complete) : 0;
}

}  // namespace Platform
