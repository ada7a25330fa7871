#pragma once
// What an accepted clip or controller promises (platform/anim/animation_clip.h, animator_controller.h), and
// a short play of it on a rig, so that a file the loader lets through cannot stall or break the animator.

#include <string_view>

#include "platform/anim/animator_controller.h"

namespace Fuzz {

void ExpectValidClip(std::string_view harness, const Platform::AnimationClip& clip);
void ExpectValidController(std::string_view harness, const Platform::AnimatorController& controller);
// Plays every state of the controller on a rig holding every node its clips move, pulling each trigger.
void Play(const std::shared_ptr<const Platform::AnimatorController>& controller);

}  // namespace Fuzz
