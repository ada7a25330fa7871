/*
 * Steps the animators from a list in which each one stores its own slot, so leaving needs no
 * search. Remove only empties the slot, and Compact closes the gaps at once or, during a pass,
 * after it, so indices stay stable while event handlers enable and disable animators.
 */
#include "platform/anim/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/time/time.h"

namespace Platform {

AnimationSystem::AnimationSystem(Engine& owner) : engine(owner) {
    engine.AddSystem(FrameStage::Animation, this);
}

AnimationSystem::~AnimationSystem() {
    engine.RemoveSystem(this);
}

void AnimationSystem::Step(FrameStage stage) {
    if (stage != FrameStage::Animation) return;
    const float dt = Time::DeltaTime();
    stepping = true;
    // Animators enabled by an event handler during this pass wait for the next frame.
    const std::size_t count = animators.size();
    // The list is indexed afresh each time because Add may reallocate it in mid-pass.
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* animator = animators[i].Get()) animator->Step(dt);
    stepping = false;
    Compact();
}

void AnimationSystem::Add(Animator* animator) {
    if (animator->systemSlot >= 0) return;
    animator->systemSlot = static_cast<std::int32_t>(animators.size());
    animators.emplace_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    const std::int32_t slot = animator->systemSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= animators.size()) return;
    animators[static_cast<std::size_t>(slot)].Reset();
    animator->systemSlot = -1;
    ++holes;
    if (!stepping) Compact();
}

void AnimationSystem::Compact() {
    if (holes == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < animators.size(); ++i) {
        Animator* animator = animators[i].Get();
        if (animator == nullptr) continue;
        animator->systemSlot = static_cast<std::int32_t>(kept);
        // kept is never ahead of i, so nothing unread is overwritten and order survives: A, empty,
        // C becomes A, C, with C's slot going from 2 to 1.
        animators[kept++] = animators[i];
    }
    animators.resize(kept);
    holes = 0;
}

bool AnimationSystem::FirstWarning(const void* asset, WarningKind kind, std::string_view name) {
    if (warned.find(WarningView{asset, kind, name}) != warned.end()) return false;
    warned.insert(WarningKey{asset, kind, std::string(name)});
    return true;
}

}  // namespace Platform
