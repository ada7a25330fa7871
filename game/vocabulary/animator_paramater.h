#pragma once
// Trigger ids of the units' animation parameters (the animation system's hash of each name, computed once).

#include "platform/anim/animator.h"

namespace Trailblade {

class AnimatorParamater {
public:
    static inline const int Idle = Platform::Animator::StringToHash("Idle");
    static inline const int IdleAtk = Platform::Animator::StringToHash("IdleAtk");
    static inline const int Move = Platform::Animator::StringToHash("Move");
    static inline const int Run = Platform::Animator::StringToHash("Run");
    static inline const int IsRun = Platform::Animator::StringToHash("IsRun");
    static inline const int Attack = Platform::Animator::StringToHash("Attack");
    static inline const int EquipType = Platform::Animator::StringToHash("Equiptype");
    static inline const int Win = Platform::Animator::StringToHash("Win");
    static inline const int Dance = Platform::Animator::StringToHash("Dance");
};

}  // namespace Trailblade
