#pragma once
// Tweens: the game's calls for making tweens, on the tween manager of the target's engine.
//
//   Tweens::MoveY(spike, spike->Position().y + 0.35f, 0.15f);
//   Tweens::Rotate(door, Vector3(0, 90, 0), 0.3f);
//   Tweens::Scale(button, Vector3(1.2f), 0.2f).SetEase(Ease::OutBack).OnComplete([this] { Settle(); });
//   Tweens::ShakeRotation(target, 0.15f, 10.0f, 100, 90.0f, false);
//
// A null target logs one error and returns an empty handle. See tween_manager.h for the rules.

#include "platform/math/math.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace Platform {

class SceneObject;
class TweenManager;

class Tweens {
public:
    static Tween MoveY(Transform* target, float toY, float duration);  // world height, seconds
    static Tween Rotate(Transform* target, const Vector3& eulerDegrees, float duration);  // world rotation
    static Tween Rotate(Transform* target, const Quaternion& rotation, float duration);
    static Tween RotateLocal(Transform* target, const Vector3& eulerDegrees, float duration);
    static Tween RotateLocal(Transform* target, const Quaternion& rotation, float duration);
    static Tween Scale(Transform* target, const Vector3& scale, float duration);  // local scale
    static Tween Scale(Transform* target, float uniformScale, float duration);
    static Tween ShakeRotation(Transform* target, float duration, float strength = 90.0f, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);  // strength in degrees
    static Tween ShakeRotation(Transform* target, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);

    // Kills every tween of the target (the object's transform for a scene object); returns how many.
    static int Kill(const Transform* target, bool complete = false);
    static int Kill(const SceneObject* target, bool complete = false);

    static TweenManager* ManagerOf(const Transform* target);  // null for a null target
};

}  // namespace Platform
