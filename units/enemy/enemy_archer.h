#pragma once
// The archer soldier: an Enemy whose kind is Archer; its clips loose arrows.

#include "units/enemy/enemy.h"

namespace Trailblade {

class EnemyArcher : public Enemy {};

}  // namespace Trailblade
