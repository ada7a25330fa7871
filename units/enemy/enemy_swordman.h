#pragma once
// The sword soldier: an Enemy whose kind is Swordman; its clips hit in melee.

#include "units/enemy/enemy.h"

namespace Trailblade {

class EnemySwordman : public Enemy {};

}  // namespace Trailblade
