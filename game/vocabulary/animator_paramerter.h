#pragma once
// The second table of animation parameter ids; of these only Die and Move drive a unit (the hero's death and
// walk), the others name parameters the controllers declare.

#include "platform/anim/animator.h"

namespace Trailblade {

class AnimatorParamerter {
public:
    static inline const int Idle = Platform::Animator::StringToHash("IsIdle");
    static inline const int IsRun = Platform::Animator::StringToHash("IsRun");
    static inline const int Dance = Platform::Animator::StringToHash("IsDance");
    static inline const int Select = Platform::Animator::StringToHash("IsSelect");
    static inline const int Die = Platform::Animator::StringToHash("Die");
    static inline const int Lose = Platform::Animator::StringToHash("IsLose");
    static inline const int Attack = Platform::Animator::StringToHash("IsAttack");
    static inline const int AttackSpeed = Platform::Animator::StringToHash("AttackSpeed");
    static inline const int MoveSpeed = Platform::Animator::StringToHash("MoveSpeed");
    static inline const int Move = Platform::Animator::StringToHash("Move");
    static inline const int Upgrade = Platform::Animator::StringToHash("IsUpgrade");
    static inline const int HandDown = Platform::Animator::StringToHash("HandDown");
    static inline const int HandUp = Platform::Animator::StringToHash("HandUp");
};

}  // namespace Trailblade
